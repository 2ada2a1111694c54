#!/bin/sh
# The composer in a detached tmux pane: a new Song, entry 0 renamed, a sequence entry added, the
# song message edited, saved with F4, closed and opened again; the name, the sequence entry and
# the message come back, on screen and in the file. Exit 77 (skipped) when tmux is missing.
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the pane starts in a scratch folder
name=songwin
. "$(dirname "$0")/composer_session.sh"

start_composer
close_notice
new_song
wait_for "000              "

keys M-r                   # ~R~ename entry 0
keys -l "KICK"
keys Enter
wait_for "000 KICK"
keys M-d                   # A~d~d: sequence entry 0 plays pattern 0
wait_for "000 000"

click 63 7                 # Edit Song ~M~ess (Alt+M belongs to the menu bar)
wait_for "Song Message Editor"
keys DC                    # the full line is all selected: delete it, then type
keys -l "HELLO FROM TMUX"
keys Escape
wait_for ! "Song Message Editor"

keys F4                    # Save
i=0
while [ $i -lt 50 ] && [ ! -s "$work/NEW_RIP.669" ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/NEW_RIP.669" ] || fail "NEW_RIP.669 was not written"
keys F2                    # Close: saved, so no question
wait_for ! "NEW_RIP.669"

keys F3                    # Open
wait_for "Open Rippp"
keys -l "NEW_RIP.669"
keys Enter
wait_for "000 KICK"
grep -q "000 000" "$out" || fail "sequence entry 0 lost"
click 63 7
wait_for "HELLO FROM TMUX"
keys Escape
wait_for ! "Song Message Editor"

# The file: the message's first line at offset 2, filled up to 36 bytes with zero bytes; the
# first sample header's name at offset 497.
line=$(dd if="$work/NEW_RIP.669" bs=1 skip=2 count=36 2>/dev/null | tr -d '\000')
zeros=$(dd if="$work/NEW_RIP.669" bs=1 skip=2 count=36 2>/dev/null | tr -cd '\000' | wc -c)
[ "$line" = "HELLO FROM TMUX" ] && [ "$zeros" -eq 21 ] || fail "message in the file: '$line', $zeros zero bytes"
name=$(dd if="$work/NEW_RIP.669" bs=1 skip=497 count=13 2>/dev/null | tr -d '\000')
[ "$name" = "KICK" ] || fail "sample name in the file: $name"

keys M-x                   # the message editor counts as a change: answer No
wait_for "save your 669"
keys n
wait_for "EXITED"
echo "PASS"
