#!/bin/sh
# File, Export Audio in a detached tmux pane: refused with a box while the module plays, then
# the module exported through the menu to the proposed name; the file equals what
# orvo669-render makes of the saved module, and no temporary file or folder is left.
# Exit 77 (skipped) without tmux.
set -u
bin=$1
render=$2
make_module=$3
name=export
. "$(dirname "$0")/composer_session.sh"

mkdir "$work/mods" "$work/tmp"
"$make_module" "$work/mods/tune.669" || fail "the test module was not written"
composer_env="ORVO_AUDIO=none TMPDIR='$work/tmp'"
start_composer
close_notice
open_module mods/tune.669 "tune.669"

keys F5
keys M-f
wait_for "Export Audio"
keys x
wait_for "Can.t export while the Rippp plays"
keys Enter
wait_for ! "Can.t export while"
keys F8

keys M-f
wait_for "Export Audio"
keys x
wait_for "tune.wav"          # the dialog proposes the module's name with .wav
keys Enter
wait_for "Exported tune.wav."
keys Enter
wait_for ! "Exported tune.wav."
cp "$work/mods/tune.669" "$work/before.669"
keys F4                      # the saved module, to render it on its own
i=0
while cmp -s "$work/mods/tune.669" "$work/before.669" && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
cmp -s "$work/mods/tune.669" "$work/before.669" && fail "F4 did not save the module"
keys M-x
wait_for "EXITED"
stop_tmux

[ -s "$work/tune.wav" ] || fail "no tune.wav"
"$render" --memory 1024 "$work/mods/tune.669" "$work/reference.wav" 2>/dev/null ||
    fail "orvo669-render failed on the saved module"
cmp -s "$work/tune.wav" "$work/reference.wav" || fail "the export differs from the render"
[ -z "$(ls -A "$work/tmp")" ] || fail "left in TMPDIR: $(ls -A "$work/tmp")"
ls -A "$work" | grep -q '^\.orvo-' && fail "a temporary file was left beside the export"
echo "export: ok"
