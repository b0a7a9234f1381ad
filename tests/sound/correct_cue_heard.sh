#!/usr/bin/env bash
# A correct answer judged on the first required round must be heard: its cue sounds whole while
# the feedback overlay starts beside it. The real program is driven by clicks, its sound goes to a
# PulseAudio daemon of this check's own with one null sink (no sound card needed), the sink's
# monitor is recorded, and the cue's tone is read back from the recording.
#
#   correct_cue_heard.sh <quizhost-drive> <quizhost-tones>
#
# Needs pulseaudio and pulseaudio-utils (scripts/install-deps.sh). Timing is printed, not judged.
set -euo pipefail
drive=$1
tones=$2
for tool in pulseaudio pactl parecord; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qh-cue-heard.XXXXXX")
pulse_pid=
rec_pid=
cleanup() {
  [ -n "$rec_pid" ] && kill "$rec_pid" 2>/dev/null || true
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# The sound server: this user's own (root included), one null sink as the default sink.
mkdir -p "$work/run/pulse"
chmod 700 "$work/run" "$work/run/pulse"
cat >"$work/show.pa" <<'PA'
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=show rate=48000
set-default-sink show
set-default-source show.monitor
PA
XDG_RUNTIME_DIR=$work/run PULSE_RUNTIME_PATH=$work/run/pulse HOME=$work \
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n -F "$work/show.pa" \
  --log-target=file:"$work/pulse.log" >/dev/null 2>&1 &
pulse_pid=$!
export PULSE_SERVER=unix:$work/run/pulse/native
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "the sound server did not start:" >&2; cat "$work/pulse.log" >&2; exit 1; }

# The program directory: the cue and the overlay as tone movies, nothing else.
prog=$work/program
mkdir -p "$prog"
"$tones" fill "$prog" "$work/tones.txt" '\加分.swf' '\x.swf'

cat >"$work/script" <<'STEPS'
show bida1
# the introduction holds the tiles for five seconds
wait 6000
click La3
click Command2
wait 1000
click Command14
wait 1000
click jjf3
wait 4000
STEPS

parecord --device=show.monitor --latency-msec=20 --rate=48000 --channels=1 --format=s16le --file-format=wav "$work/rec.wav" &
rec_pid=$!
"$drive" "$prog" "$work/script" --events "$work/events" 2>"$work/drive.log" || {
  echo "the program failed:" >&2
  tail -20 "$work/drive.log" >&2
  exit 1
}
sleep 0.5
# The recorder is slow to start, not to stop: the recording is placed on the wall clock by its end.
t_end=$(date +%s.%N)
kill -INT "$rec_pid"
wait "$rec_pid" || true
rec_pid=

# The tone lasts 0.5 s; a cue cut short or heard in pieces fails.
"$tones" read "$work/rec.wav" "$work/tones.txt" --events "$work/events" --t-end "$t_end" \
  --check 'click jjf3:加分:0.45-0.55'
