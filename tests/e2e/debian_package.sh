#!/bin/sh
# The Debian package: `cpack -G DEB` builds it from the build folder into a scratch folder, and
# `dpkg-deb` shows the Debian packages of the libraries the programs link as its dependencies
# and the installed files under /usr. Usage: debian_package.sh CPACK BUILD_DIR.
# Exit 77 (skipped) without dpkg-deb or dpkg-shlibdeps.
set -u
cpack=$1
build=$2
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; [ -f "$work/out" ] && cat "$work/out"; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$work" >"$work/out" 2>&1) || fail "cpack failed"
set -- "$work"/orvo669_*_*.deb
[ -f "$1" ] || fail "no orvo669 package"
deb=$1
dpkg-deb --info "$deb" >"$work/out" || fail "dpkg-deb --info failed"
grep -q "^ Package: orvo669$" "$work/out" || fail "the package's name"
grep -q "^ Section: sound$" "$work/out" || fail "the package's section"
grep -q "^ Maintainer: ." "$work/out" || fail "no maintainer"
depends=$(sed -n 's/^ Depends: //p' "$work/out")
for library in libc6 libstdc++6 libsdl2-2.0-0 libncursesw6 libsndfile1 libsamplerate0 libxmp4; do
    case ", $depends," in
        *", $library ("* | *", $library,"*) ;;
        *) fail "Depends lacks $library: $depends" ;;
    esac
done
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$work/out"
printf '%s\n' ./usr/bin/orvo669 ./usr/bin/orvo669-import ./usr/bin/orvo669-render \
    ./usr/share/doc/orvo669/README.md ./usr/share/man/man1/orvo669-import.1.gz \
    ./usr/share/man/man1/orvo669-render.1.gz ./usr/share/man/man1/orvo669.1.gz \
    ./usr/share/orvo669/ORVOHELP.HLP | sort >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "the package's files"
echo "PASS"
