#!/bin/sh
# The installed programs: `cmake --install` into a scratch prefix puts the three programs, the
# help, the manual pages and the README where a Linux user looks for them (and nothing else);
# from a folder outside the build the installed renderer renders a module, and the installed
# composer in tmux exports the same module through that renderer, finds its help in
# ../share/orvo669/ (F1), saves its options into $XDG_CONFIG_HOME/orvo669/ when its folder has
# no configuration, and ends with Exit.
# Usage: installed.sh CMAKE BUILD_DIR MAKE_MODULE [MANUAL_PAGE...]. Exit 77 (skipped) without
# tmux.
set -u
cmake=$1
build=$2
make_module=$3
shift 3
name=installed
. "$(dirname "$0")/composer_session.sh"

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$out" 2>&1 || fail "cmake --install failed"
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "orvo669 orvo669-import orvo669-render " ] ||
    fail "bin holds: $(ls "$prefix/bin" | tr '\n' ' ')"
for file in share/orvo669/ORVOHELP.HLP share/doc/orvo669/README.md; do
    [ -s "$prefix/$file" ] || fail "$file was not installed"
done
for page in "$@"; do
    installed=$prefix/share/man/man1/$(basename "$page").gz
    gzip -dc "$installed" 2>/dev/null | cmp -s - "$page" || fail "$(basename "$page") was not installed"
done

cd "$work" || fail "no scratch folder"
"$make_module" tune.669 || fail "the test module could not be written"
"$prefix/bin/orvo669-render" tune.669 tune.wav >"$out" 2>&1 || fail "the installed renderer failed"
[ "$(head -c 4 tune.wav)" = "RIFF" ] || fail "the render is no WAV file"
[ "$(wc -c <tune.wav)" -gt 100000 ] || fail "the render is too short"

bin=$prefix/bin/orvo669
module=tune.669
start_composer
close_notice
wait_for "000 SINE"
# Export Audio runs the renderer installed beside the composer.
keys M-f
wait_for "Export Audio"
keys x
wait_for "Export Audio"
keys -l export.wav
keys Enter
wait_for "Exported export.wav."
keys Enter
wait_for ! "Exported export.wav."
cmp -s export.wav tune.wav || fail "the export differs from the render"
keys F1
wait_for "ORVO 669 Composer: help contents"
keys Escape
wait_for ! "ORVO 669 Composer: help contents"
keys M-t
wait_for "Save Options"
keys a
i=0
while [ ! -s "$config_home/orvo669/ORVO669.CFG" ] && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ "$(wc -c <"$config_home/orvo669/ORVO669.CFG")" -eq 196 ] || fail "Save Options wrote no XDG file"
[ -e "$work/ORVO669.CFG" ] && fail "Save Options wrote into the current folder"
keys M-x
wait_for "EXITED"
grep -qF "See ya later..." "$out" || fail "no shutdown line"
echo "PASS"
