#!/bin/sh
# Ctrl+Z and Ctrl+Y through a real terminal: three notes typed in a pattern editor are undone
# one by one and one is redone; once every edit is undone, Exit asks nothing.
# Exit 77 (skipped) when tmux is missing.
set -u
bin=$1
name=undo
. "$(dirname "$0")/composer_session.sh"

start_composer
close_notice
new_song

click 63 9                 # Patter~n~ Edit on pattern 0
wait_for "Pattern: 000"
keys -l "zxc"              # C, D and E of octave 2 down channel 0
wait_for "02 │00E-2F--│"
keys C-z
wait_for "02 │      --│"
grep -q "01 │00D-2F--│" "$out" || fail "row 1 after one undo"
keys C-z
wait_for "01 │      --│"
keys C-y
wait_for "01 │00D-2F--│"
keys C-z
wait_for "01 │      --│"
keys C-z
wait_for "00 │      --│"

keys M-x                   # every edit undone: nothing to ask
wait_for "EXITED"
grep -q "save your 669" "$out" && fail "Exit asked about saving"
echo "PASS"
