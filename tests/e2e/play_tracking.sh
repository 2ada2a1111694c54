#!/bin/sh
# A tracked play in a detached tmux pane, playing silently (ORVO_AUDIO=none): a module opened
# with F3, Alt+F5 opens the VoxScope and a tracking editor whose highlighted row moves and whose
# status line follows the sequence number, F8 closes both, Alt-X ends the program.
# Exit 77 (skipped) without tmux.
set -u
bin=$1
make_module=$2
name=play
. "$(dirname "$0")/composer_session.sh"

# The row label of the grid line drawn as the play row: every one of its eight slots has the
# grey background (the cursor slot alone has it on one). Empty when no row is highlighted.
play_row() {
    tmux -L "$sock" capture-pane -p -e -t "$session" |
        awk '{ n = gsub(/\033\[47m/, "&"); if (n >= 8) { gsub(/\033\[[0-9;]*m/, ""); print } }' |
        sed -n 's/^[^0-9]*\([0-9][0-9]\) .*/\1/p' | head -1
}

"$make_module" "$work/play.669" || fail "the module was not written"
start_composer
close_notice
open_module play.669 " play.669 "

keys M-F5
wait_for "VoxScope"
wait_for "8 sine"            # the VoxScope names the sample each channel started
wait_for "Sequence No: 00"
grep -q "Pattern: 000" "$out" || fail "no tracking editor on pattern 0"

# The highlighted row moves: two different rows seen within 5 s.
first=""
moved=""
i=0
while [ $i -lt 50 ] && [ -z "$moved" ]; do
    row=$(play_row)
    if [ -n "$row" ]; then
        if [ -z "$first" ]; then first=$row; elif [ "$row" != "$first" ]; then moved=$row; fi
    fi
    sleep 0.1
    i=$((i + 1))
done
[ -n "$first" ] || fail "no highlighted play row"
[ -n "$moved" ] || fail "the play row stayed at $first"

# Entry 1 holds pattern 1: a new tracking editor with the new sequence number.
wait_for "Sequence No: 01"
wait_for "Pattern: 001"

keys F8
wait_for ! "VoxScope"
wait_for ! "Pattern: 00"
wait_for "Alt-X Exit"

keys M-x
wait_for "EXITED"
grep -q "See ya later" "$out" || fail "no farewell line"
exit 0
