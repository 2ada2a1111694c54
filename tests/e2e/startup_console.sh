#!/usr/bin/env bash
# The composer's console phase, run as the real binary: ULTRASND unset, naming a port without a
# card, and right but without a terminal. Every path prints its lines; each is a refusal to run,
# so each ends with exit code 1.
set -u
bin="$1"
fail=0

expect() {  # expect NAME EXPECTED_OUTPUT -- env assignments...
    local name="$1" expected="$2"
    shift 3
    local out rc
    out=$(env -u ULTRASND -u ORVO_GUS ORVO_AUDIO=none "$@" "$bin" </dev/null 2>/dev/null)
    rc=$?
    if [ "$rc" -ne 1 ]; then echo "FAIL $name: exit code $rc"; fail=1; fi
    if [ "$out" != "$expected" ]; then
        echo "FAIL $name: output differs"
        diff <(echo "$expected") <(echo "$out")
        fail=1
    fi
}

expect unset "Welcome to ORVO 669 Composer...
Checking environment for GUS settings...
...None.
Error: Your Environment settings are not there or incorrect. Please read
       \"Installation & Start Up\" in the user manual." --

expect no-card "Welcome to ORVO 669 Composer...
Checking environment for GUS settings...
Port: 240h
IRQ : 11
This program will not work without a Gravis Ultrasound Card." -- ULTRASND=240,1,1,11,7

# A bad card setting is one line on stdout naming the setting; nothing else runs.
out=$(env -u ULTRASND ORVO_GUS=220,300 ORVO_AUDIO=none "$bin" </dev/null 2>/dev/null)
rc=$?
if [ "$rc" -ne 1 ] || [ "$(echo "$out" | wc -l)" -ne 1 ] || [[ "$out" != *ORVO_GUS* ]]; then
    echo "FAIL bad-card-setting: rc=$rc output: $out"
    fail=1
fi

expect right "Welcome to ORVO 669 Composer...
Checking environment for GUS settings...
Port: 220h
IRQ : 11
Audio output is off (ORVO_AUDIO=none): playback is silent.
ORVO 669 Composer cannot run here: standard input is not a terminal.
See ya later..." -- ULTRASND=220,1,1,11,7

exit $fail
