#!/bin/sh
# The composer and its terminal, in detached tmux panes: standard output piped into tee while
# the screen is drawn on the terminal; terminals without an alternate screen (vt100, linux)
# cleared after the run, with vt100's hot letters in bold; SIGHUP, SIGTERM and SIGINT giving
# the terminal back (no alternate screen, no mouse reporting, line mode and echo on) before the
# program ends by them. Exit 77 (skipped) without tmux.
set -u
bin=$1
name=terminal
. "$(dirname "$0")/composer_session.sh"

# Runs `$2` (a shell command line) in a fresh 80 x 25 pane with TERM=$1; afterwards the pane
# shows "EXITED <status>", then the terminal's line and echo modes and " modes", and stays open.
runs=0
start_with() {
    # Each run on a server of its own: a new server on a socket just killed can fail to start.
    stop_tmux
    runs=$((runs + 1))
    sock=orvo-$name-$$-$runs
    rm -f "$work/pid" "$work/log" "$work/status"
    tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
        "cd '$work' && export TERM=$1 ULTRASND=220,1,1,11,7 ORVO_AUDIO=none; $2; echo EXITED \$?; stty -a | grep -o ' icanon\| echo ' | tr -d '\n'; echo ' modes'; sleep 30" ||
        { echo "tmux failed: skipped"; exit 77; }
    tmux -L "$sock" set -g escape-time 0 >/dev/null 2>&1
}

pane() { tmux -L "$sock" display -p -t "$session" "$1"; }

# Started with its process id in $work/pid, so that a signal can be sent to it alone.
with_pid="sh -c 'echo \$\$ > pid; exec \"\$0\"' '$bin'"

# Standard output into tee: the screen still comes up on the terminal, the console lines
# (and nothing of the screen) go into the log, and the program's own exit status is 0. Tee's own
# copy to the terminal is dropped: it may land after the screen is up and cover its cells.
start_with xterm-256color "{ '$bin'; echo \$? >status; } | tee log >/dev/null"
close_notice
keys M-x
wait_for "EXITED 0"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status") after Alt-X"
grep -q "^Welcome to ORVO 669 Composer...$" "$work/log" || fail "no welcome line in the log"
grep -q "^See ya later...$" "$work/log" || fail "no farewell in the log"
[ "$(wc -l <"$work/log")" -eq 6 ] || { cat "$work/log"; fail "the log holds more than the console lines"; }
grep -q "$(printf '\033')" "$work/log" && fail "the screen went into the log"

# No alternate screen: the last screen is cleared before the farewell.
for term in vt100 linux; do
    start_with $term "'$bin'"
    close_notice
    if [ $term = vt100 ]; then
        tmux -L "$sock" capture-pane -p -e -t "$session" >"$out"
        head -n 1 "$out" | grep -q "$(printf '\033')\[1mF" || fail "vt100: the hot letter of File is not bold"
    fi
    keys M-x
    wait_for "EXITED 0"
    grep -q "PatternEditor\|Alt-X Exit" "$out" && fail "$term: the last screen stayed"
    grep -q "^See ya later...$" "$out" || fail "$term: no farewell"
done

# The signals that end the program give the terminal back first; SIGHUP and SIGTERM end it with
# their exit status.
for ending in HUP:129 TERM:143 INT:; do
    signal=${ending%:*}
    start_with xterm-256color "$with_pid"
    close_notice
    [ "$(pane '#{alternate_on}#{mouse_any_flag}')" = 11 ] || fail "$signal: the screen mode did not start"
    kill -$signal "$(cat "$work/pid")"
    wait_for " modes"
    [ "$(pane '#{alternate_on}')" = 0 ] || fail "SIG$signal: still on the alternate screen"
    [ "$(pane '#{mouse_any_flag}')" = 0 ] || fail "SIG$signal: mouse reporting still on"
    grep -q " icanon echo" "$out" || fail "SIG$signal: the terminal's line mode was not restored"
    [ -z "${ending#*:}" ] || grep -q "EXITED ${ending#*:}" "$out" || fail "SIG$signal: not the signal's exit status"
done
echo "PASS"
