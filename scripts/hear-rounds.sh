#!/usr/bin/env bash
# Hears rounds as the hall does: every movie path holds a tone movie of its own pitch, the real
# program plays each round's script of clicks (scripts/hear/ROUND.steps) in a window, its sound
# goes to a null sink of this script's own and is recorded, and the recording is read back into a
# timeline of which cue sounded when, whole or cut, and how long after the click. A step file's
# "# check: LABEL:TONE:MIN_S-MAX_S" lines are judged against the timeline (quizhost-tones read
# --check: the tone's first sound after the last event named LABEL, and its length).
#
#   scripts/hear-rounds.sh OUTDIR [ROUND...]
#     (default: bida1 qida1 sudati fexian1 p8-return bida1-qida1 qida1-fexian1 bida3-sudati)
#
# p8-return is programme 8's return from fexian1 to bida2 with fexian1's clock running on hidden;
# bida1-qida1 is bida1's 顺序 > 确定 on to qida1, whose intro bida1 has prepared, and qida1-fexian1 and
# bida3-sudati the same on to the risk and the speed round (sudati and fexian1 themselves are shown
# straight from the console, a shortcut no operator has: their intros load at the show); bida1-quick
# (not in the default list) judges a group wrong and the next one correct 0.4 s later.
#
# Runs on the display in DISPLAY (e.g. Xvfb :21), or offscreen without one. With QUIZHOST_CPUS set
# (e.g. 0,1) the program, and the web engine's processes it starts, run on those cores only
# (taskset), as on a machine with that many cores; the recorders stay outside. Writes per round
# OUTDIR/ROUND.wav, .events, .log and .timeline (the tone reader's output); with a display also
# ROUND.frames and ROUND.sight (scripts/frames.py: which movies came into sight how long after each
# click). After a build; needs pulseaudio, pulseaudio-utils and sqlite3 (the rounds' clock lengths
# are set in the database), and python3-xlib and python3-numpy for the pictures. The sound server is
# PulseAudio, or with QUIZHOST_SOUND_SERVER=pipewire PipeWire as a Debian desktop runs it (one server
# for all the rounds, as a desktop keeps it: what its session manager keeps from one round reaches the
# next; scripts/null-sink.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
drive=$root/build/tools/quizhost-drive
pin=()
[ -z "${QUIZHOST_CPUS:-}" ] || pin=(taskset -c "$QUIZHOST_CPUS")
tones=$root/build/tools/quizhost-tones
out=${1:?usage: hear-rounds.sh OUTDIR [ROUND...]}
shift
rounds=("$@")
[ ${#rounds[@]} -gt 0 ] || rounds=(bida1 qida1 sudati fexian1 p8-return bida1-qida1 qida1-fexian1 bida3-sudati)
source "$here/null-sink.sh"
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-hear.XXXXXX")
cleanup() {
  qh_sink_stop
  rm -rf "$work"
}
trap cleanup EXIT
qh_sink_start "$work"

# Each round's settings (its clock's seconds, the programme), FIELD=VALUE separated by spaces.
declare -A settings=([bida1]="个人必答题时间=15" [bida1-quick]="个人必答题时间=15" [qida1]="抢答题时间=15" [sudati]="速答题时间=12"
  [fexian1]="风险10分时间=15 风险20分时间=15" [p8-return]="程序选择=8 风险10分时间=15 个人必答题时间=15" [bida1-qida1]="程序选择=1 个人必答题时间=15"
  [qida1-fexian1]="程序选择=8" [bida3-sudati]="程序选择=9")
for round in "${rounds[@]}"; do
  prog=$work/$round
  mkdir -p "$prog"
  "$tones" fill "$prog" "$out/tones.txt"
  # A first start writes the databases; then the round's clock is set short.
  echo quit | "$drive" "$prog" - --events /dev/null 2>"$out/$round.first.log"
  for setting in ${settings[$round]:-}; do
    sqlite3 "$prog/动画录像图片存放处/题库/cj.mdb" "UPDATE shzh SET \"${setting%%=*}\" = '${setting#*=}'"
  done
  rm -f "$out/$round.events"
  qh_record_start "$tones" "$out/$round.wav"
  frames_pid=
  if [ -n "${DISPLAY:-}" ]; then
    "$py" "$here/frames.py" record "$out/tones.txt" "$out/$round.frames" &
    frames_pid=$!
  fi
  sleep 0.5
  "${pin[@]}" "$drive" "$prog" "$here/hear/$round.steps" --events "$out/$round.events" >"$out/$round.log" 2>&1 || true
  sleep 1
  qh_record_stop
  if [ -n "$frames_pid" ]; then
    kill "$frames_pid" && wait "$frames_pid" || true
    "$py" "$here/frames.py" read "$out/$round.frames" "$out/tones.txt" "$out/$round.events" >"$out/$round.sight" || true
  fi
  checks=()
  while read -r check; do checks+=(--check "$check"); done < <(sed -n 's/^# check: //p' "$here/hear/$round.steps")
  "$tones" read "$out/$round.wav" "$out/tones.txt" --events "$out/$round.events" "${checks[@]}" \
    >"$out/$round.timeline" || true
  echo "$round: $out/$round.timeline"
done
