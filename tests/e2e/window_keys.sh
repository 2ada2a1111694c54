#!/bin/sh
# The composer's keyboard in a detached tmux pane, with TERM xterm-256color and screen: F10
# opens the menu bar; in a new Song the focused sample list moves with End, Tab reaches the
# sequence list and PgDn moves it; the wheel over the pattern list moves its selection;
# Ctrl+N and Ctrl+P switch between the song window and an editor, Ctrl+W closes the editor;
# Alt+V opens the sample view and Esc closes it.
# Exit 77 (skipped) when tmux is missing.
set -u
bin=$1
name=windowkeys
. "$(dirname "$0")/composer_session.sh"

# One notch of the wheel, down ($3 = 65) or up (64), over screen cell ($1, $2) counted from 0.
wheel() { keys -l "$(printf '\033[<%d;%d;%dM' "$3" $(($1 + 1)) $(($2 + 1)))"; }
# The song window's top frame line: double while it is the current window.
song_window_current() { head -2 "$out" | tail -1 | grep -q "^╔"; }

runs=0
for term in xterm-256color screen; do
    stop_tmux
    runs=$((runs + 1))
    sock=orvo-$name-$$-$runs
    tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
        "cd '$work' && TERM=$term ULTRASND=220,1,1,11,7 ORVO_AUDIO=none '$bin'; echo EXITED; sleep 30" ||
        { echo "tmux failed: skipped"; exit 77; }
    tmux -L "$sock" set -g escape-time 0 >/dev/null 2>&1
    close_notice

    keys F10                   # the bar opens on its first menu: Enter drops it down
    keys Enter
    wait_for "Play From Order (Track)"
    keys Escape
    keys Escape
    wait_for ! "Play From Order (Track)"

    new_song
    keys End                   # the sample list has the focus: entries 057 to 063
    wait_for "║063"
    grep -q "║057" "$out" || fail "$term: sample rows after End"
    for i in 1 2 3 4 5 6 7; do keys Tab; done
    keys PgDn                  # the sequence list: entry 8, rows 001 to 008
    wait_for "008 ---"
    for i in 1 2 3 4; do wheel 51 4 65; done   # the pattern list: entry 12, rows 005 to 012
    wait_for "012▼"
    keys M-n                   # Patter~n~ Edit on the selected pattern
    wait_for "Pattern: 012"
    song_window_current && fail "$term: the editor is not the current window"
    keys C-n
    sleep 0.3
    wait_for "Pattern: 012"
    song_window_current || fail "$term: Ctrl+N did not make the song window current"
    keys C-p
    sleep 0.3
    wait_for "Pattern: 012"
    song_window_current && fail "$term: Ctrl+P did not go back to the editor"
    keys C-w
    wait_for ! "Pattern: 012"
    keys M-v                   # the sample view of the selected, empty, entry
    wait_for "No sample in this entry"
    keys C-n
    sleep 0.3
    keys Escape
    wait_for ! "Sample View"

    keys M-x
    wait_for "EXITED"
done
echo "PASS"
