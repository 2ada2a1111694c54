#!/bin/sh
# The composer in a detached tmux pane: a new Song, a pattern editor opened from the song
# window's "Patter~n~ Edit" button, three notes typed on the note keyboard, a volume typed into
# a slot's volume field and the break row moved with Enter; the grid shows them as typed.
# Exit 77 (skipped) when tmux is missing.
set -u
bin=$1
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
sock=orvo-editor-$$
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
