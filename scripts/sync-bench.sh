#!/usr/bin/env bash
# How far a movie's sound stands from its picture over the whole movie, on two cores, idle and
# with two processor hogs beside the program: the real program in a window of the script's own
# (Xvfb 1280x1024x24), marked movies (quizhost-tones marked: one colour with one tone, then another
# colour with another tone, six spans of 1.5 s, colour and tone changing at the same frame) at the
# paths of the movies below and a tone movie at every other path (quizhost-tones fill), the sound
# going to a null sink of the script's own and recorded (null-sink.sh), the display sampled 50
# times a second (frames.py), each path a fresh start of the program driven by quizhost-drive
# (scripts/sync-bench/PATH.steps):
#
#   intros  programme 1: the splash's opening 片头 from the start (14 s), bida1 shown from the
#           console (its intro gereb, prepared) and held 10 s, then 顺序 > 确定 on to qida1 (its
#           intro qida, prepared while bida1 shows), held 10 s
#   risk    programme 17: the opening, fexian1 shown from the console (its intro fxt, loaded at
#           its show), then the stake switches to fexian2 and back to fexian1, each screen 10 s in
#           front (the looping question backdrop timubj on the screen switched to)
#   late    as intros, the sound server started only 1.5 s after the start step (the splash and
#           its opening under way): the program runs with no server until then
#
#   scripts/sync-bench.sh OUTDIR [RUNS]      (RUNS: 5 unless given)
#
# RUNS runs of each path idle and RUNS with `stress-ng --cpu 2` on the program's cores, in turns
# (idle, stress, idle, ...), the load averages as each run began and ended beside it. Then
# scripts/sync_bench.py reads every change of colour in the picture and the matching change of
# tone in the recording and prints the offsets (sound less picture, ms: positive when the sound
# is late) per run and per path, start, movie and load (OUTDIR/figures).
#
# QUIZHOST_CPUS (0,1 unless set) are the program's and the hogs' cores (taskset; the web engine's
# processes follow the program); QUIZHOST_TOOL_CPUS (2-7 unless set) those of everything else the
# script runs. QUIZHOST_BENCH_LOADS ("idle stress" unless set) the loads run, QUIZHOST_SYNC_PATHS
# ("intros risk late" unless set) the paths; QUIZHOST_BUILD (build/ unless set) the build whose
# tools/quizhost-drive and quizhost-tones are run. Writes per run OUTDIR/runs/PATH-LOAD-N.{events,
# frames,wav,timeline,log}. Figures, not a test: nothing is judged. Needs pulseaudio,
# pulseaudio-utils, sqlite3, stress-ng, xvfb, python3-xlib and python3-numpy.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${QUIZHOST_BUILD:-$root/build}" && pwd)
drive=$build/tools/quizhost-drive
tones=$build/tools/quizhost-tones
cpus=${QUIZHOST_CPUS:-0,1}
tool_cpus=${QUIZHOST_TOOL_CPUS:-2-7}
read -r -a loads <<<"${QUIZHOST_BENCH_LOADS:-idle stress}"
read -r -a paths <<<"${QUIZHOST_SYNC_PATHS:-intros risk late}"
out=${1:?usage: sync-bench.sh OUTDIR [RUNS]}
runs=${2:-5}
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
declare -A package_of=([Xvfb]=xvfb [stress-ng]=stress-ng [sqlite3]=sqlite3 [pulseaudio]=pulseaudio
  [pactl]=pulseaudio-utils)
for tool in "${!package_of[@]}"; do
  command -v "$tool" >/dev/null || { echo "sync-bench.sh: missing $tool (Debian: ${package_of[$tool]})" >&2; exit 2; }
done
for f in "$drive" "$tones"; do
  [ -x "$f" ] || { echo "sync-bench.sh: $f is not built" >&2; exit 2; }
done
# The script and all it starts run on the tools' cores; the program and the hogs are moved to theirs.
taskset -pc "$tool_cpus" $$ >/dev/null
source "$here/null-sink.sh"
source "$here/xvfb.sh"
source "$here/bench-load.sh"

mkdir -p "$out/runs"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-sync.XXXXXX")
frames_pid=
drive_pid=
cleanup() {
  stop_stress
  [ -z "$frames_pid" ] || kill "$frames_pid" 2>/dev/null || true
  [ -z "$drive_pid" ] || kill "$drive_pid" 2>/dev/null || true
  qh_sink_stop
  qh_xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

qh_xvfb_start "$work" 1280x1024x24 || exit 2
qh_sink_start "$work/sound"

# The movies marked, by the start they are measured at.
marked=('\动画录像图片存放处\片头背景动画\片头.swf' '\动画录像图片存放处\片头背景动画\gereb.swf'
  '\动画录像图片存放处\片头背景动画\qida.swf' '\动画录像图片存放处\片头背景动画\fxt.swf'
  '\动画录像图片存放处\片头背景动画\使用背景\timubj.swf')
# Each show made once: tone movies at every movie path, marked ones at those above, the databases
# written by a first start, the programme set. Every run starts on a copy of it.
declare -A programme=([intros]=1 [risk]=17)
for p in intros risk; do
  mkdir -p "$work/$p"
  "$tones" fill "$work/$p" "$work/fill.txt" >/dev/null
  "$tones" marked "$work/$p" "$out/marked.txt" "${marked[@]}"
  echo quit | QT_QPA_PLATFORM=offscreen "$drive" "$work/$p" - --events /dev/null >/dev/null 2>&1
  sqlite3 "$work/$p/动画录像图片存放处/题库/cj.mdb" "UPDATE shzh SET \"程序选择\" = '${programme[$p]}'"
done
declare -A show_of=([intros]=intros [risk]=risk [late]=intros)

# The program driven through PATH's steps into run NAME; for the late path the sound server comes
# 1.5 s after the start step. The program reaches it by a link made once the recorder hears the
# sink: a null sink with nobody asking for a short latency renders two seconds ahead, so a stream
# that started before the recorder came would be recorded that much late (a real card's sink takes
# a new stream in at once).
drive_run() {
  local p=$1 name=$2 server=
  if [ "$p" = late ]; then
    rm -rf "$work/late"
    mkdir -p "$work/late"
    server=unix:$work/late/native
  fi
  PULSE_SERVER=${server:-$PULSE_SERVER} timeout 180 taskset -c "$cpus" "$drive" "$work/show" \
    "$here/sync-bench/${show_of[$p]}.steps" --events "$out/runs/$name.events" >"$out/runs/$name.log" 2>&1 &
  drive_pid=$!
  if [ "$p" = late ]; then
    while kill -0 "$drive_pid" 2>/dev/null && ! grep -q ' start$' "$out/runs/$name.events" 2>/dev/null; do
      sleep 0.05
    done
    sleep 1.5
    qh_sink_start "$work/sound"
    qh_record_start "$tones" "$out/runs/$name.wav"
    while [ "$(stat -c %s "$out/runs/$name.wav" 2>/dev/null || echo 0)" -le 44 ]; do sleep 0.01; done
    ln -s "$work/sound/run/pulse/native" "$work/late/native"
    echo "$(date +%s.%N) note: the sound server started" >>"$out/runs/$name.server"
  fi
  wait "$drive_pid" || true
  drive_pid=
}

: >"$out/runs.txt"
for ((n = 1; n <= runs; n++)); do
  for load in "${loads[@]}"; do
    for p in "${paths[@]}"; do
      name=$p-$load-$n
      rm -rf "$work/show" "$out/runs/$name".*
      cp -a "$work/${show_of[$p]}" "$work/show"
      busy=$(cores_busy)
      if [ "$p" = late ]; then
        qh_sink_stop
      else
        qh_record_start "$tones" "$out/runs/$name.wav"
      fi
      "$py" "$here/frames.py" record "$out/marked.txt" "$out/runs/$name.frames" --fps 50 &
      frames_pid=$!
      [ "$load" != stress ] || start_stress
      sleep 0.5
      began=$(load_now)
      drive_run "$p" "$name"
      stop_stress
      sleep 1
      qh_record_stop
      kill "$frames_pid" 2>/dev/null || true
      wait "$frames_pid" || true
      frames_pid=
      "$tones" read "$out/runs/$name.wav" "$out/marked.txt" --events "$out/runs/$name.events" \
        >"$out/runs/$name.timeline" || true
      echo "$name $began $(load_now) $busy" >>"$out/runs.txt"
      echo "$name done, load $began → $(load_now), its cores $busy % busy before it"
    done
  done
done
"$py" "$here/sync_bench.py" "$out" | tee "$out/figures"
