# Shared by the composer's tmux tests (sourced, POSIX sh): a tmux server of this test's own,
# a scratch folder, and helpers to type, click and wait for the screen. Set `name` and `bin`
# (an absolute path) before sourcing. Exits 77 (skipped) when tmux is missing.
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
sock=orvo-${name:-test}-$$
session=composer
work=$(mktemp -d)
# Where the composers of the test keep a Song when their pane is killed (tmux passes it on).
state=$work/state
export XDG_STATE_HOME="$state"
# Where they keep the configuration when their folder has none (set for the composer alone).
config_home=$work/config
out=$work/screen.txt
cleanup() { tmux -L "$sock" kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $1"; echo "--- screen ---"; cat "$out"; exit 1; }
keys() { tmux -L "$sock" send-keys -t "$session" "$@"; }
# A left click at screen cell (x, y), counted from 0, as a terminal reports it (SGR).
click() { keys -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)) $(($1 + 1)) $(($2 + 1)))"; }

# Waits up to 10 s for the screen to contain $1 (or, with "!", to stop containing $2).
wait_for() {
    i=0
    while [ $i -lt 100 ]; do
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

# Runs the composer ($bin) in an 80 x 25 pane (80 x $rows when set) from $work, silently unless
# $composer_env sets the audio variables, with the module $module as its argument when set; the
# pane stays open for 30 s after it ends, showing the console lines, and then "EXITED".
start_composer() {
    tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y "${rows:-25}" \
        "cd '$work' && XDG_CONFIG_HOME='$config_home' TERM=xterm-256color ULTRASND=220,1,1,11,7 ${composer_env:-ORVO_AUDIO=none} '$bin' ${module:+"'$module'"}; echo EXITED; sleep 30" ||
        { echo "tmux failed: skipped"; exit 77; }
    tmux -L "$sock" set -g escape-time 0 >/dev/null 2>&1
}

stop_tmux() { tmux -L "$sock" kill-server >/dev/null 2>&1; }

# Waits for the composer's screen and closes its start-up notice.
close_notice() {
    wait_for "Alt-X Exit"
    wait_for "A 669 composer for the GUS card"
    keys Enter
    wait_for ! "A 669 composer for the GUS card"
}

# F3: opens module $1 (named from the composer's folder) and waits for its song window to show $2.
open_module() {
    keys F3
    wait_for "Open Rippp"
    keys -l "$1"
    keys Enter
    wait_for "$2"
}

# File, New: the song window of a new Song.
new_song() {
    keys M-f
    wait_for "save As"
    keys n
    wait_for "NEW_RIP.669"
}
