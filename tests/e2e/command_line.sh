#!/bin/sh
# The composer's command line: --help and --version print and exit 0 without the console
# start-up, an unknown option prints the usage on standard error and exits 2; in a detached
# tmux pane of 45 rows without a configuration file a module named as the argument opens after
# the notice box in the tall mode. Exit 77 (skipped) without tmux.
set -u
bin=$1
make_module=$2
name=cmdline
. "$(dirname "$0")/composer_session.sh"

"$bin" --help >"$out" 2>"$work/err"
[ $? -eq 0 ] || fail "--help did not exit 0"
for line in "Usage: orvo669 [FILE.669]" "--version" "ULTRASND" "ORVO_GUS" "ORVO_AUDIO" \
    "ORVOHELP.HLP" "ORVO669.CFG"; do
    grep -qF -- "$line" "$out" || fail "--help lacks '$line'"
done
grep -qF "Welcome to ORVO 669 Composer" "$out" && fail "--help ran the start-up"
[ -s "$work/err" ] && fail "--help wrote to standard error"

"$bin" --version >"$out" 2>&1
[ $? -eq 0 ] || fail "--version did not exit 0"
[ "$(sed -n 1p "$out")" = "ORVO 669 Composer 1.10" ] || fail "--version's first line"
sed -n 2p "$out" | grep -qE '^build [0-9A-Za-z.-]+$' || fail "--version's build line"
[ "$(wc -l <"$out")" -eq 2 ] || fail "--version prints two lines"

"$bin" --no-such-option >"$out" 2>"$work/err"
[ $? -eq 2 ] || fail "an unknown option did not exit 2"
[ -s "$out" ] && fail "an unknown option wrote to standard output"
cp "$work/err" "$out"
grep -qF "orvo669: unknown option '--no-such-option'" "$out" || fail "no error line"
grep -qF "Usage: orvo669 [FILE.669]" "$out" || fail "no usage after an unknown option"

"$make_module" "$work/tune.669" || fail "the test module could not be written"
rows=45
module=tune.669
start_composer
wait_for "A 669 composer for the GUS card"
grep -q "000 SINE" "$out" && fail "the module opened before the notice box"
keys Enter
wait_for "000 SINE"
grep -q "tune.669" "$out" || fail "the song window does not name the module"
[ "$(sed -n 45p "$out" | grep -c 'Alt-X Exit')" -eq 1 ] || fail "the status line is not on row 45"
keys M-x
wait_for "EXITED"
grep -qF "See ya later..." "$out" || fail "no shutdown line"
echo "PASS"
