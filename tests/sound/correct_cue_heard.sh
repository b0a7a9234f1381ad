#!/usr/bin/env bash
# A correct answer judged on the first required round must be heard: its cue sounds whole while
# the feedback overlay starts beside it. The real program is driven by clicks, its sound goes to a
# PulseAudio daemon of this check's own with one null sink (no sound card needed), the sink's
# monitor is recorded, and the cue's tone is read back from the recording.
#
#   correct_cue_heard.sh <quizhost-drive> <quizhost-tones> [SHOWS]
#
# SHOWS (1 unless given): so many shows in a row, one start of the program each, against the one
# sound server, as a desktop keeps it running; every show's cue must be heard. With
# QUIZHOST_SOUND_SERVER=pipewire the server is PipeWire's (scripts/null-sink.sh), whose session
# manager keeps a stream's mute by the program's name from one stream, and one show, to the next.
#
# Needs pulseaudio and pulseaudio-utils, or PipeWire's (scripts/install-deps.sh). Timing is printed,
# not judged; the program runs until the recording holds the cue's end, however late a busy
# machine plays it.
set -euo pipefail
drive=$1
tones=$2
shows=${3:-1}
source "$(dirname "$0")/../../scripts/null-sink.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qh-cue-heard.XXXXXX")
cleanup() {
  qh_sink_stop
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
qh_sink_start "$work"

# The program directory: every movie a tone movie of its own pitch (quizhost-tones fill).
prog=$work/program
mkdir -p "$prog"
"$tones" fill "$prog" "$work/tones.txt"
# A first start writes the databases; then the programme is the first (个人必答题 then 抢答题), so
# that bida1 prepares qida1's intro: a screen the hall does not see yet, its voice muted.
echo quit | "$drive" "$prog" - --events /dev/null 2>/dev/null
sqlite3 "$prog/动画录像图片存放处/题库/cj.mdb" "UPDATE shzh SET 程序选择 = '1'"

# As in a show: the program starts on its splash, the console follows, and the operator opens the
# round from there (the screens left behind go on unheard, their voices muted).
cat >"$work/script" <<'STEPS'
start
until front zhujm
wait 2000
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

for ((show = 1; show <= shows; show++)); do
  echo "show $show of $shows"
  qh_record_start "$tones" "$work/rec$show.wav"
  "$drive" "$prog" "$work/script" --events "$work/events$show" 2>"$work/drive$show.log" &
  driving=$!
  # Whether the recording so far holds the cue's tone and its end (sound after it, or silence).
  cue_over() {
    grep -q " click jjf3$" "$work/events$show" 2>/dev/null || return 1
    "$tones" read "$work/rec$show.wav" "$work/tones.txt" 2>/dev/null |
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
    tail -20 "$work/drive$show.log" >&2
    exit 1
  fi
  qh_record_stop

  # The tone lasts 0.5 s; a cue cut short or heard in pieces fails.
  "$tones" read "$work/rec$show.wav" "$work/tones.txt" --events "$work/events$show" \
    --check 'click jjf3:加分:0.45-0.55'
done
