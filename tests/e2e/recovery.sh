#!/bin/sh
# A modified Song outlives its terminal: a module opened and edited in a detached tmux pane, the
# tmux server killed (SIGHUP for the composer), the module itself untouched and a private copy
# in the state folder; a second run offers it, Yes opens it under its own name with the edits,
# and F4 saves them into the module and removes the copy. Exit 77 (skipped) without tmux.
set -u
bin=$1
make_module=$2
name=recovery
. "$(dirname "$0")/composer_session.sh"

runs=0
# The composer on a server of its own (a new server on a socket just killed can fail to start).
start() {
    runs=$((runs + 1))
    sock=orvo-$name-$$-$runs
    start_composer
    close_notice
}

# The three bytes of pattern 0, row $2, channel 0 of module $1 (three sample headers), in hex.
slot() { od -A n -t x1 -j $((497 + 3 * 25 + 24 * $2)) -N 3 "$1" | tr -d ' \n'; }

mkdir "$work/mods"
"$make_module" "$work/mods/tune.669" || fail "the test module could not be written"
cp "$work/mods/tune.669" "$work/original.669"

start
open_module mods/tune.669 "000 SINE"
click 63 9                 # Patter~n~ Edit on pattern 0
wait_for "Pattern: 000"
keys -l "zxc"              # C-2, D-2 and E-2 down channel 0 from row 0
wait_for "02 │00E-2F--│"

tmux -L "$sock" kill-server
i=0
while [ $i -lt 100 ] && ! ls "$state"/orvo669/recovery-*.name >/dev/null 2>&1; do
    sleep 0.1
    i=$((i + 1))
done
copy=$(ls "$state"/orvo669/recovery-*.669 2>/dev/null)
[ -n "$copy" ] || fail "no copy in the state folder"
[ "$(stat -c %a "$state/orvo669")" = 700 ] || fail "the state folder is not private"
[ "$(stat -c %a "$copy")" = 600 ] || fail "the copy is not private"
cmp -s "$work/mods/tune.669" "$work/original.669" || fail "the module itself was written"
[ "$(slot "$copy" 1)" = 380fff ] || fail "the copy lacks D-2 on row 1: $(slot "$copy" 1)"

start
wait_for "A song was recovered: $work/mods/tune.669. Open it?"
keys y
wait_for "000 SINE"
grep -q "tune.669" "$out" || fail "the Song is not under its own name"
click 63 9
wait_for "Pattern: 000"
grep -q "  00 │00C-2F--│" "$out" || fail "row 0 after recovery"
grep -q "  01 │00D-2F--│" "$out" || fail "row 1 after recovery"
grep -q "  02 │00E-2F--│" "$out" || fail "row 2 after recovery"

keys F4
i=0
while [ $i -lt 100 ] && ls "$state"/orvo669/recovery-* >/dev/null 2>&1; do
    sleep 0.1
    i=$((i + 1))
done
ls "$state"/orvo669/recovery-* >/dev/null 2>&1 && fail "the copy stayed after the save"
[ "$(slot "$work/mods/tune.669" 0)" = 300fff ] || fail "row 0 saved as $(slot "$work/mods/tune.669" 0)"
[ "$(slot "$work/mods/tune.669" 1)" = 380fff ] || fail "row 1 saved as $(slot "$work/mods/tune.669" 1)"
[ "$(slot "$work/mods/tune.669" 2)" = 400fff ] || fail "row 2 saved as $(slot "$work/mods/tune.669" 2)"
keys M-x                   # saved: Exit asks nothing
wait_for "EXITED"
ls "$state"/orvo669/recovery-* >/dev/null 2>&1 && fail "a normal Exit left a copy"
echo "PASS"
