#!/bin/sh
# Runs the demo program in a detached tmux pane: keys in, screen text out.
# Exit 77 (skipped) when tmux is missing.
set -u
bin=$1
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
sock=tv-e2e-$$
session=demo
out=$(mktemp)
cleanup() { tmux -L "$sock" kill-server >/dev/null 2>&1; rm -f "$out"; }
trap cleanup EXIT

fail() { echo "FAIL: $1"; echo "--- screen ---"; tmux -L "$sock" capture-pane -p -t "$session" 2>/dev/null; exit 1; }

# The screen text once it contains $1 (waits up to 5 s).
wait_for() {
    i=0
    while [ $i -lt 50 ]; do
        tmux -L "$sock" capture-pane -p -t "$session" >"$out" 2>/dev/null
        grep -q -- "$1" "$out" && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "screen never showed '$1'"
}

tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
    "TERM=xterm-256color $bin; echo EXITED; sleep 5" || { echo "tmux failed: skipped"; exit 77; }
tmux -L "$sock" set -g escape-time 0 >/dev/null 2>&1

wait_for "Alt-X Exit"
head -1 "$out" | grep -q "File  Window" || fail "menu bar missing"

tmux -L "$sock" send-keys -t "$session" F3
wait_for "Window 1"
tmux -L "$sock" send-keys -t "$session" F3
wait_for "Window 2"

# F10 opens the bar, Right and Enter open Window, "c" closes the front window.
tmux -L "$sock" send-keys -t "$session" F10 Right Enter
wait_for "Zoom"
tmux -L "$sock" send-keys -t "$session" c
# Wait for a settled screen: Window 2 gone and Window 1 redrawn in front.
i=0
while [ $i -lt 50 ]; do
    tmux -L "$sock" capture-pane -p -t "$session" >"$out"
    ! grep -q "Window 2" "$out" && grep -q "Window 1" "$out" && break
    sleep 0.1
    i=$((i + 1))
done
grep -q "Window 2" "$out" && fail "Window 2 still open"
grep -q "Window 1" "$out" || fail "Window 1 gone"

# Box-drawing characters arrive as Unicode.
grep -q "═" "$out" || fail "no double frame line"

# An input box and a message box: typing, Backspace, Enter.
tmux -L "$sock" send-keys -t "$session" F4
wait_for "Your name:"
tmux -L "$sock" send-keys -t "$session" -l "Adax"
tmux -L "$sock" send-keys -t "$session" BSpace m Enter
wait_for "Hello, Adam!"
wait_for " Information "
tmux -L "$sock" send-keys -t "$session" Escape
i=0
while [ $i -lt 50 ]; do
    tmux -L "$sock" capture-pane -p -t "$session" >"$out"
    grep -q "Hello" "$out" || break
    sleep 0.1
    i=$((i + 1))
done
grep -q "Hello" "$out" && fail "message box still open after Esc"

# A mouse click (SGR report, as a terminal sends it) on the status line's "Alt-X Exit".
tmux -L "$sock" send-keys -t "$session" -l "$(printf '\033[<0;3;25M\033[<0;3;25m')"
wait_for "EXITED"
grep -q "tv_demo_app: done" "$out" || fail "no farewell line"
echo "PASS"
