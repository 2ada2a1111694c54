#!/bin/sh
# A module composed with the keyboard alone in a detached tmux pane: New from the menu, entry
# 001 chosen in the focused sample list, a raw sample loaded into it, a pattern editor opened
# on pattern 000, three notes typed, the song window made current again with Ctrl+P, the
# pattern added to the sequence, and save As; the saved file's bytes are checked.
# Exit 77 (skipped) without tmux.
set -u
bin=$1
name=compose
. "$(dirname "$0")/composer_session.sh"

# Waits up to 10 s until file $1 exists.
wait_file() {
    i=0
    while [ $i -lt 100 ]; do
        [ -s "$1" ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "file $1 was not written"
}

# The bytes of file $1 from offset $2 on, $3 of them, as spaced hexadecimal pairs.
bytes() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# 100 sample bytes 0x10 to 0x73.
i=16
while [ $i -lt 116 ]; do printf "\\$(printf %03o $i)"; i=$((i + 1)); done >"$work/KICK.SND"

start_composer
close_notice
new_song
keys Down                  # the sample list has the focus: entry 001
keys M-a                   # ~A~dd
wait_for "Load Sample (In 8 Bit Raw Unsigned)"
keys -l "KICK.SND"
keys Enter
wait_for "001 KICK.SND"
keys M-n                   # Patter~n~ Edit on pattern 000, with the chosen sample
wait_for "Pattern: 000"
wait_for "Sam: 01"
keys -l "zxc"              # C, D and E of octave 2 down channel 0
wait_for "02 │01E-2F--│"
keys C-p                   # back to the song window
keys M-d                   # A~d~d: pattern 000 into sequence entry 000
keys M-f
wait_for "save As"
keys a
wait_for "Save Rippp as"
keys -l "song.669"
keys Enter
wait_file "$work/song.669"
keys M-x
wait_for "EXITED"

f=$work/song.669
[ "$(bytes "$f" 0 2)" = "69 66" ] || fail "signature"
[ "$(bytes "$f" 110 2)" = "02 01" ] || fail "sample and pattern counts: $(bytes "$f" 110 2)"
[ "$(bytes "$f" 113 2)" = "00 ff" ] || fail "sequence: $(bytes "$f" 113 2)"
[ "$(bytes "$f" 241 1) $(bytes "$f" 369 1)" = "04 3f" ] || fail "tempo and break row"
# Entry 000 is empty (length 0, loop end 0xFFFFF); entry 001 is the 100-byte sample.
[ "$(bytes "$f" 510 12)" = "00 00 00 00 00 00 00 00 ff ff 0f 00" ] || fail "entry 000"
[ "$(bytes "$f" 522 8)" = "4b 49 43 4b 2e 53 4e 44" ] || fail "entry 001's name"
[ "$(bytes "$f" 535 12)" = "64 00 00 00 00 00 00 00 ff ff 0f 00" ] || fail "entry 001"
# Rows 0 to 2 of channel 0: C-2, D-2, E-2 (notes 12, 14, 16; note 0 is C-1), sample 1, volume 15, no command.
[ "$(bytes "$f" 547 3)" = "30 1f ff" ] || fail "row 0: $(bytes "$f" 547 3)"
[ "$(bytes "$f" 571 3)" = "38 1f ff" ] || fail "row 1: $(bytes "$f" 571 3)"
[ "$(bytes "$f" 595 3)" = "40 1f ff" ] || fail "row 2: $(bytes "$f" 595 3)"
[ "$(bytes "$f" 550 3)" = "ff ff ff" ] || fail "row 0, channel 1"
[ "$(bytes "$f" 619 3)" = "ff ff ff" ] || fail "row 3"
cmp -s "$work/KICK.SND" "$(dd if="$f" bs=1 skip=2083 count=100 2>/dev/null >"$work/data"; echo "$work/data")" ||
    fail "the sample's bytes"
[ "$(wc -c <"$f")" -eq $((2083 + 100 + 32)) ] || fail "size $(wc -c <"$f")"
echo "PASS"
