#!/bin/sh
# Play through a PulseAudio server of this test's own (a null sink, its own runtime folder and
# socket, no system configuration), recording the sink's monitor with parec: a 20 s play equals
# the offline render after aligning the start and has no silent gap; the start delay of five
# F8/F5 cycles, from the key to the sound's arrival at the monitor on the wall clock, stays
# within 5 ms; after the server is killed the composer says so once and plays on silently, and
# sound returns once the server is back. Run as root, the server runs as nobody. Exit 77
# (skipped) without tmux, pulseaudio or parec.
set -u
bin=$1
render=$2
make_module=$3
match=$4
monitor_onsets=$5
name=sound
# F8/F5 cycles after the long play (SOUND_CYCLES, for a longer run by hand).
cycles=${SOUND_CYCLES:-5}
for tool in pulseaudio parec pactl; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
done
. "$(dirname "$0")/composer_session.sh"

runtime=$work/pulse
mkdir -p "$runtime"
as_server=""
if [ "$(id -u)" -eq 0 ]; then
    # PulseAudio refuses to run as root outside system mode: the server runs as nobody.
    chmod 711 "$work"
    chown nobody "$runtime"
    as_server="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
server=unix:$runtime/native
cat >"$runtime/server.pa" <<PA
load-module module-native-protocol-unix socket=$runtime/native auth-anonymous=1
load-module module-null-sink sink_name=out rate=44100 channels=2
set-default-sink out
PA
chmod 644 "$runtime/server.pa"
server_pid=""
parec_pid=""
stop_server() {
    [ -n "$parec_pid" ] && kill "$parec_pid" 2>/dev/null && wait "$parec_pid" 2>/dev/null
    parec_pid=""
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    server_pid=""
}
trap 'stop_server; cleanup' EXIT

start_server() {
    $as_server env HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        pulseaudio -n -F "$runtime/server.pa" --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --disable-shm=yes --log-target=file:"$runtime/log" >/dev/null 2>&1 &
    server_pid=$!
    i=0
    until pactl --server="$server" info >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -lt 100 ] || fail "the PulseAudio server did not start"
        sleep 0.1
    done
    raise_server
}
# The priorities a desktop's server gets from RealtimeKit: its sink's thread at SCHED_FIFO 5, its
# main thread at nice -11. The server cannot take them itself without RealtimeKit or an
# RLIMIT_RTPRIO (it drops a real-time policy it is started with): root gives them here.
# On a busy machine a server at normal priority runs its own null sink late.
raise_server() {
    [ "$(id -u)" -eq 0 ] && command -v chrt >/dev/null 2>&1 || return 0
    renice -n -11 -p "$server_pid" >/dev/null 2>&1
    for task in /proc/"$server_pid"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null)" = null-sink ] && chrt -f -p 5 "${task##*/}" 2>/dev/null
    done
    return 0
}
# Records the monitor into $1 from now on. The null sink sleeps for as long as the latency its
# streams ask for (some seconds while none asks) and serves a new stream only when it wakes: a
# recorder that asks for a short latency keeps it awake, so that the composer's stream, opened
# again after the server's restart, plays at once.
start_recording() {
    parec --server="$server" -d out.monitor --raw --format=s16le --rate=44100 --channels=2 \
        --latency-msec=5 >"$1" &
    parec_pid=$!
}

"$make_module" "$work/tone.669" || fail "the module was not written"
"$render" "$work/tone.669" "$work/render.wav" >/dev/null 2>&1 || fail "the render failed"
start_server
start_recording "$work/rec.raw"

composer_env="ORVO_AUDIO=pulse PULSE_SERVER=$server"
start_composer
close_notice
keys F3
wait_for "Open Rippp"
keys -l "tone.669"
keys Enter
wait_for " tone.669 "

# 20 s of play, then five short plays (SOUND_CYCLES).
# The null sink serves a new stream (the composer's, parec's) only after some 2 s, when it ends
# the long sleep it began while nothing played to it: the 20 s play starts after that.
sleep 3
keys F5
sleep 20
keys F8
sleep 1
# The short plays' start delays, from the key (halfway through the tmux call that sends it) to
# the sound's arrival at the monitor, both on the wall clock.
PULSE_SERVER="$server" "$monitor_onsets" $((cycles * 2 + 2)) 300 >"$work/onsets" 2>"$work/onsets.err" &
onsets_pid=$!
i=0
until grep -q recording "$work/onsets.err" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the monitor recorder did not start: $(cat "$work/onsets.err")"
    sleep 0.1
done
presses=""
for cycle in $(seq "$cycles"); do
    before=$(date +%s%N)
    keys F5
    presses="$presses $(((before + $(date +%s%N)) / 2000000))"
    sleep 1
    keys F8
    sleep 0.7
done
wait "$onsets_pid" || fail "the monitor recorder failed: $(cat "$work/onsets.err")"
kill "$parec_pid"
wait "$parec_pid" 2>/dev/null
parec_pid=""

[ "$(wc -l <"$work/onsets")" -eq "$cycles" ] ||
    fail "expected $cycles starts of sound, found: $(cat "$work/onsets")"
delays=$(echo "$presses" | tr ' ' '\n' | tail -n +2 | paste -d' ' - "$work/onsets" |
    awk '{ printf "%.1f\n", $2 - $1 }')
echo "start delays (ms):" $delays
spread=$(echo "$delays" | awk 'NR == 1 { lo = $1; hi = $1 }
    { if ($1 < lo) lo = $1; if ($1 > hi) hi = $1 } END { printf "%.1f", hi - lo }')
echo "spread over the $cycles cycles: $spread ms"
awk "BEGIN { exit !($spread <= 5) }" || fail "the start delay spread is $spread ms"

result=$("$match" match "$work/rec.raw" "$work/render.wav" 19) ||
    fail "recording against render: $result"
echo "20 s play: $result"

# The server goes away during a play and comes back.
keys F5
sleep 1
stop_server
wait_for "Sound output lost: playing silently"
keys Enter
wait_for ! "Sound output lost"
start_server
start_recording "$work/back.raw"
i=0
while [ -z "$("$match" onsets "$work/back.raw" 0 | head -1)" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "no sound after the server came back"
    sleep 0.1
done
keys F8
wait_for "Alt-X Exit"
keys M-x
wait_for "EXITED"
exit 0
