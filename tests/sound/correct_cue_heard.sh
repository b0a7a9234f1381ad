#!/usr/bin/env bash
# A correct answer judged on the first required round must be heard: its cue sounds whole while
# the feedback overlay starts beside it. The real program is driven by clicks, its sound goes to a
# PulseAudio daemon of this check's own with one null sink (no sound card needed), the sink's
# monitor is recorded, and the cue's tone is read back from the recording.
#
#   correct_cue_heard.sh <quizhost-drive> <quizhost-tones>
#
# Needs pulseaudio and pulseaudio-utils (scripts/install-deps.sh). Timing is printed, not judged;
# the program runs until the recording holds the cue's end, however late a busy machine plays it.
set -euo pipefail
drive=$1
tones=$2
source "$(dirname "$0")/../../scripts/null-sink.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qh-cue-heard.XXXXXX")
cleanup() {
  qh_sink_stop
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
qh_sink_start "$work"

# The program directory: the cue and the overlay as tone movies, nothing else.
prog=$work/program
mkdir -p "$prog"
"$tones" fill "$prog" "$work/tones.txt" '\加分.swf' '\x.swf'

cat >"$work/script" <<'STEPS'
show bida1
# the introduction holds the tiles for five seconds
until La3
click La3
until Command2
click Command2
until Command14
click Command14
until jjf3
click jjf3
# The program runs on until the check has heard the cue end (a minute at most).
wait 60000
STEPS

qh_record_start "$tones" "$work/rec.wav"
"$drive" "$prog" "$work/script" --events "$work/events" 2>"$work/drive.log" &
driving=$!
# Whether the recording so far holds the cue's tone and its end (sound after it, or silence).
cue_over() {
  grep -q " click jjf3$" "$work/events" 2>/dev/null || return 1
  "$tones" read "$work/rec.wav" "$work/tones.txt" 2>/dev/null |
    awk '/^recording / { sub(/ s$/, "", $3); len = $3 + 0 }
         $NF == "加分" && $2 + 0 < len - 0.2 { over = 1 }
         END { exit !over }'
}
while kill -0 "$driving" 2>/dev/null && ! cue_over; do sleep 0.2; done
ended_here=0
if kill -0 "$driving" 2>/dev/null; then
  kill "$driving"
  ended_here=1
fi
rc=0
wait "$driving" || rc=$?
if [ "$ended_here" -eq 0 ] && [ "$rc" -ne 0 ]; then
  echo "the program failed:" >&2
  tail -20 "$work/drive.log" >&2
  exit 1
fi
qh_record_stop

# The tone lasts 0.5 s; a cue cut short or heard in pieces fails.
"$tones" read "$work/rec.wav" "$work/tones.txt" --events "$work/events" \
  --check 'click jjf3:加分:0.45-0.55'
