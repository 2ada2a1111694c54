#!/bin/sh
# The composer in a detached tmux pane: a new Song, a pattern editor opened from the song
# window's "Patter~n~ Edit" button, three notes typed on the note keyboard, a volume typed into
# a slot's volume field and the break row moved with Enter; the grid shows them as typed.
# Exit 77 (skipped) when tmux is missing.
set -u
bin=$1
name=editor
. "$(dirname "$0")/composer_session.sh"

start_composer
close_notice
new_song

click 63 9                 # Patter~n~ Edit on pattern 0
wait_for "Pattern: 000"
wait_for "Oct: 02"
keys -l "zxc"              # C, D and E of octave 2 down channel 0
wait_for "02 │00E-2F--│"
keys Up
keys -l "]"                # the volume field of row 2
keys -l "7"
wait_for "02 │00E-27--│"
keys Up                    # the entry moved the cursor on to row 3
keys Up
keys Up
keys Enter                 # the break row moves to row 0
wait_for "EP00 │00C-2F--│      --│"
grep -q "  01 │00D-2F--│      --│" "$out" || fail "row 1"
grep -q "  02 │00E-27--│      --│" "$out" || fail "row 2"
grep -q "  03 │      --│" "$out" || fail "row 3"

keys M-x                   # the notes are a change: answer No
wait_for "save your 669"
keys n
wait_for "EXITED"
echo "PASS"
