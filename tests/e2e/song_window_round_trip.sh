#!/bin/sh
# The composer in a detached tmux pane: a new Song, entry 0 renamed, a sequence entry added, the
# song message edited, saved with F4, closed and opened again; the name, the sequence entry and
# the message come back, on screen and in the file. Exit 77 (skipped) when tmux is missing.
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the pane starts in a scratch folder
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
sock=orvo-songwin-$$
session=composer
work=$(mktemp -d)
out=$work/screen.txt
cleanup() { tmux -L "$sock" kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $1"; echo "--- screen ---"; cat "$out"; exit 1; }
keys() { tmux -L "$sock" send-keys -t "$session" "$@"; }
# A left click at screen cell (x, y), counted from 0, as a terminal reports it (SGR).
click() { keys -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)) $(($1 + 1)) $(($2 + 1)))"; }

# Waits up to 5 s for the screen to contain $1 (or, with "!", to stop containing $2).
wait_for() {
    i=0
    while [ $i -lt 50 ]; do
        tmux -L "$sock" capture-pane -p -t "$session" >"$out" 2>/dev/null
        if [ "$1" = "!" ]; then
            grep -q -- "$2" "$out" || return 0
        else
            grep -q -- "$1" "$out" && return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    fail "waited for '$*'"
}

tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && TERM=xterm-256color ULTRASND=220,1,1,11,7 ORVO_AUDIO=none '$bin'; echo EXITED; sleep 5" ||
    { echo "tmux failed: skipped"; exit 77; }
tmux -L "$sock" set -g escape-time 0 >/dev/null 2>&1

wait_for "Alt-X Exit"
wait_for " OK "
keys Enter                 # the start-up notice
wait_for ! " OK "
keys M-f
wait_for "save As"
keys n
wait_for "NEW_RIP.669"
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
