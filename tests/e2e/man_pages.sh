#!/bin/sh
# The manual pages: `man -l` renders each without a warning, with its sections, and every option
# and every setting or file name that the program's --help prints appears in its page.
# Usage: man_pages.sh PROGRAM PAGE [PROGRAM PAGE...]. Exit 77 (skipped) without man.
set -u
command -v man >/dev/null 2>&1 || { echo "man not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; exit 1; }

while [ $# -ge 2 ]; do
    program=$1
    page=$2
    shift 2
    title=$(basename "$page")
    LC_ALL=C MANWIDTH=200 MANPAGER=cat man --warnings -l "$page" >"$work/page" 2>"$work/err" ||
        fail "man -l $title failed"
    [ -s "$work/err" ] && fail "man -l $title warned: $(cat "$work/err")"
    col -b <"$work/page" >"$work/text"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
        grep -q "^$section\$" "$work/text" || fail "$title has no $section section"
    done
    "$program" --help >"$work/help" || fail "$program --help failed"
    # The options anywhere in --help, and the names that begin its settings' and files' lines.
    names=$({
        grep -oE -- '--[a-z][a-z-]*' "$work/help"
        grep -oE '^  [A-Z][A-Z0-9_.]{3,}  ' "$work/help"
    } | sort -u)
    [ -n "$names" ] || fail "$program --help names nothing"
    for name in $names; do
        pattern=$(printf '%s' "$name" | sed 's/\./\\./g')
        grep -qE -- "(^|[^A-Za-z0-9_-])$pattern([^A-Za-z0-9_-]|\$)" "$work/text" ||
            fail "$title lacks '$name' of --help"
    done
    echo "$title: $(echo $names)"
done
[ $# -eq 0 ] || fail "a program without its page"
echo "PASS"
