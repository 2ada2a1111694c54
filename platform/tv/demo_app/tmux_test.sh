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

# Waits until the screen no longer contains $1 (up to 5 s).
wait_gone() {
    i=0
    while [ $i -lt 50 ]; do
        tmux -L "$sock" capture-pane -p -t "$session" >"$out" 2>/dev/null
        grep -q -- "$1" "$out" || return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "screen still shows '$1'"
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

# F10 opens the bar (on "≡"), Right twice and Enter open Window, "c" closes the front window.
tmux -L "$sock" send-keys -t "$session" F10 Right Right Enter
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
wait_gone "Hello"

# Alt+Space opens the first menu (its title is the character 0xF0, "≡"); keypad Enter is Enter.
tmux -L "$sock" send-keys -t "$session" M-Space
wait_for "Keys\.\.\."
tmux -L "$sock" send-keys -t "$session" KPEnter
wait_for "Press a key"
tmux -L "$sock" send-keys -t "$session" KPEnter
wait_for "key 1C0D shift 00"
tmux -L "$sock" send-keys -t "$session" Escape
wait_gone "key 1C0D"  # the keys dialog closed before the terminal shrinks

# Too small: the program says how large the terminal must be, and draws again when it grows.
tmux -L "$sock" resize-window -t "$session" -x 70 -y 20
wait_for "It must be at least 80 x 25."
tmux -L "$sock" resize-window -t "$session" -x 80 -y 25
wait_for "Alt-X Exit"

# A mouse click (SGR report, as a terminal sends it) on the status line's "Alt-X Exit".
tmux -L "$sock" send-keys -t "$session" -l "$(printf '\033[<0;3;25M\033[<0;3;25m')"
wait_for "EXITED"
grep -q "tv_demo_app: done" "$out" || fail "no farewell line"

# A terminal that cannot move the cursor is refused with a console line.
tmux -L "$sock" new-window -t "$session" "TERM=dumb $bin; echo EXITED \$?; sleep 5"
wait_for "EXITED 1"
grep -q "cannot move the cursor" "$out" || fail "no reason for refusing TERM=dumb"
echo "PASS"
