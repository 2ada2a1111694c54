# Shared by the composer's tmux tests (sourced): starts the composer given as $1 in a detached
# 80 x 25 tmux pane inside a scratch folder, and offers keys, click, wait_for and fail. The
# caller sets $sock first; the pane and the folder go when the script exits. Exit 77 (skipped)
# when tmux is missing or will not start.
bin=$1
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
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
