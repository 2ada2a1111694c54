#!/bin/sh
# FIFOs in the composer's folder: one as the configuration file read at start, one opened with
# F3 and one added as a sample to the song window that stays. Each is refused at once with its error box, and Alt-X ends the
# program. Exit 77 (skipped) without tmux.
set -u
bin=$1
name=special
. "$(dirname "$0")/composer_session.sh"

mkfifo "$work/ORVO669.CFG" "$work/fifo.669" "$work/fifo.snd"
start_composer
close_notice

keys F3
wait_for "Open Rippp"
keys -l "fifo.669"
keys Enter
wait_for "Error opening 669 file."
keys Enter
wait_for ! "Error opening 669 file."
# The song window stays open, as after any failed load.
wait_for "Add"
keys M-a
wait_for "Load Sample"
keys -l "fifo.snd"
keys Enter
wait_for "Error opening sample file."
keys Enter
wait_for ! "Error opening sample file."

keys M-x
wait_for "EXITED"
echo "PASS"
