#!/bin/sh
# The composer's file commands in a detached tmux pane: the start-up notice, the help file
# found beside the program, a module opened from a folder through F3, saved with F4, saved as
# another name, a change, then Alt-X answered with Yes. The console lines before and after the
# screen, the saved files, and a second run that opens the saved file and saves it again byte
# for byte. Exit 77 (skipped) without tmux.
set -u
bin=$1
make_module=$2
name=files
. "$(dirname "$0")/composer_session.sh"

# Waits up to 10 s until file $1 exists and differs from file $2 (or, with $2 empty, exists).
wait_file() {
    i=0
    while [ $i -lt 100 ]; do
        if [ -s "$1" ] && { [ -z "${2:-}" ] || ! cmp -s "$1" "$2"; }; then return 0; fi
        sleep 0.1
        i=$((i + 1))
    done
    fail "file $1 was not written"
}

# Starts the composer and closes the start-up notice.
start() {
    start_composer
    close_notice
}

# The lines before the screen came up and after it went, in order.
check_console() {
    wait_for "EXITED"
    for line in "Welcome to ORVO 669 Composer..." "Checking environment for GUS settings..." \
        "Port: 220h" "IRQ : 11" "See ya later..."; do
        grep -qF -- "$line" "$out" || fail "console line '$line' missing"
    done
    [ "$(grep -nF 'IRQ : 11' "$out" | cut -d: -f1)" -lt "$(grep -nF 'See ya later...' "$out" | cut -d: -f1)" ] ||
        fail "console lines out of order"
}

mkdir "$work/mods"
"$make_module" "$work/mods/tune.669" || fail "the test module could not be written"
cp "$work/mods/tune.669" "$work/original.669"
size=$(wc -c <"$work/original.669")

# First run: help from beside the program, open from the folder, F4, save As, a change, Alt-X
# with Yes.
start
keys F1
wait_for "ORVO 669 Composer: help contents"
keys Escape
wait_for ! "help contents"
open_module mods/tune.669 "tune.669"
wait_for "000 SINE"
wait_for "Used:   1k/000%"          # 160 + 1344 + 384 bytes of card memory
keys F4
wait_file "$work/mods/tune.669" "$work/original.669"
keys M-f
wait_for "save As"
keys a
wait_for "Save Rippp as"
keys -l "other.669"
keys Enter
wait_file "$work/other.669"
wait_for "other.669"
keys M-r                     # rename entry 0: the Song is modified
keys -l "LOUD"
keys Enter
wait_for "000 LOUD"
keys M-x
wait_for "Exiting?, do you want to save your 669 before you leave."
keys Enter                   # Yes
check_console
stop_tmux

# A save keeps every byte of the module and adds the 32 bytes of card memory after the samples.
[ "$(wc -c <"$work/mods/tune.669")" -eq $((size + 32)) ] || fail "F4: size $(wc -c <"$work/mods/tune.669"), not $((size + 32))"
cmp -s -n "$size" "$work/original.669" "$work/mods/tune.669" || fail "F4 changed the module"
grep -q "LOUD" "$work/other.669" || fail "the answer Yes did not save other.669"
grep -q "SINE" "$work/other.669" && fail "other.669 still holds the old name"

# Second run: the saved file opens and saves again byte for byte.
cp "$work/mods/tune.669" "$work/first-save.669"
start
open_module mods/tune.669 "000 SINE"
keys F4
sleep 1
keys M-x
check_console
cmp -s "$work/first-save.669" "$work/mods/tune.669" || fail "the saved module did not load and save again identically"
echo PASS
