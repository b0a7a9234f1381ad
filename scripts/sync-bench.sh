#!/usr/bin/env bash
# How far a movie's sound stands from its picture over the whole movie, from its first appearance
# on, on two cores, idle and with two processor hogs beside the program: the real program in a
# window of the script's own (Xvfb 1280x1024x24), marked movies (quizhost-tones marked: one colour
# with one tone, then another colour with another tone, six spans of 1.5 s, colour and tone
# changing at the same frame) at the paths of the movies below and a tone movie at every other path
# (quizhost-tones fill), the sound going to a null sink of the script's own and recorded
# (null-sink.sh), the display sampled 50 times a second (frames.py), each path a fresh start of the
# program driven by quizhost-drive (scripts/sync-bench/PATH.steps; late plays intros.steps):
#
#   intros  programme 1: the splash's opening 片头 from the start (14 s), bida1 shown from the
#           console (its intro gereb, prepared) and held 10 s, then 顺序 > 确定 on to qida1 (its
#           intro qida, prepared while bida1 shows), held 10 s
#   risk    programme 17: the opening, fexian1 shown from the console (its intro fxt, loaded at
#           its show), then the stake switches to fexian2 and back to fexian1, each screen 10 s in
#           front (the looping question backdrop timubj on the screen switched to)
#   late    as intros, the sound server started only 1.5 s after the start step (the splash and
#           its opening under way): the program runs with no server until then
#   loop10  programme 17: the opening, then fexian1 shown from the console as in risk and left in
#           front 10 minutes and 20 s, its looping backdrop timubj shown for 10 minutes after its
#           intro: whether the picture drifts from its sound over minutes (some 11 minutes a run,
#           so not among the paths run unless named)
#
#   scripts/sync-bench.sh OUTDIR [RUNS]      (RUNS: 5 unless given)
#   QUIZHOST_SYNC_PATHS=loop10 QUIZHOST_BENCH_LOADS=idle scripts/sync-bench.sh OUTDIR 1
#                                            (the long loop alone, once, idle)
#
# RUNS runs of each path idle and RUNS with `stress-ng --cpu 2` on the program's cores, in turns
# (idle, stress, idle, ...), the load averages as each run began and ended beside it. Then
# scripts/sync_bench.py reads each movie's markers in the picture and in the recording: its first
# appearance after each step (the first sample with its colour in sight after one without it, the
# first onset of its tone after silence or after another movie's tone) and each change of colour
# and of tone, a stalled one included (at the sample that first shows the new colour); it pairs
# each picture marker with one sound marker at most, and prints the offsets (sound less picture,
# ms: positive when the sound is late) per run and per path, step, movie, kind (first or change)
# and load, the picture markers no sound answered ("unheard"), the changes of tone the picture
# did not show ("missed") and the first sounds that came in mid-span well after their picture
# ("joined": a voice that joined its movie once the server came, the span it joined paired with
# the picture's), each path's offsets against the aims (every one within -45..+125 ms
# idle, 9 in 10 within -90..+185 stressed), and over a long loop the median offset of each minute
# and the tenth less the first (aim: within 20 ms) (OUTDIR/figures).
#
# QUIZHOST_SOUND_SERVER (pulseaudio unless set) is the sound server: pulseaudio, or pipewire as a
# Debian desktop runs it (pipewire, wireplumber, pipewire-pulse; null-sink.sh); OUTDIR/server says
# which, with its version, and heads the figures. QUIZHOST_CPUS (0,1 unless set) are the program's
# and the hogs' cores (taskset; the web engine's processes follow the program); QUIZHOST_TOOL_CPUS
# (2-7 unless set) those of everything else the script runs. QUIZHOST_BENCH_LOADS ("idle stress"
# unless set) the loads run, QUIZHOST_SYNC_PATHS ("intros risk late" unless set) the paths;
# QUIZHOST_BUILD (build/ unless set) the build whose tools/quizhost-drive and quizhost-tones are
# run. Writes per run OUTDIR/runs/PATH-LOAD-N.{events,frames,wav,timeline,log}. Figures, not a test:
# nothing is judged by the exit status. Needs pulseaudio-utils, sqlite3, stress-ng, xvfb,
# python3-xlib and python3-numpy, and pulseaudio or pipewire, pipewire-pulse, wireplumber and dbus.
set -euo pipefail
bench=sync-bench.sh paths_from=QUIZHOST_SYNC_PATHS paths_unset="intros risk late"
declare -A package_of=()
source "$(dirname "$0")/bench-start.sh"
# Each path's show and steps (scripts/sync-bench/STEPS.steps).
declare -A show_of=([intros]=intros [risk]=risk [late]=intros [loop10]=risk)
declare -A steps_of=([intros]=intros [risk]=risk [late]=intros [loop10]=loop10)
for p in "${paths[@]}"; do
  [ -n "${show_of[$p]:-}" ] || { echo "sync-bench.sh: no path $p (${!show_of[*]})" >&2; exit 2; }
done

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

# The program driven through PATH's steps into run NAME; for the late path the sound server comes
# 1.5 s after the start step. The program reaches it by a link made once the recorder hears the
# sink: a null sink with nobody asking for a short latency renders two seconds ahead, so a stream
# that started before the recorder came would be recorded that much late (a real card's sink takes
# a new stream in at once).
drive_run() {
  local p=$1 name=$2 server= steps=$here/sync-bench/${steps_of[$p]}.steps limit
  # The steps' waits and two minutes more.
  limit=$(awk '$1 == "wait" { ms += $2 } END { printf "%d", ms / 1000 + 120 }' "$steps")
  if [ "$p" = late ]; then
    rm -rf "$work/late"
    mkdir -p "$work/late"
    server=unix:$work/late/native
  fi
  PULSE_SERVER=${server:-$PULSE_SERVER} timeout "$limit" taskset -c "$cpus" "$drive" "$work/show" \
    "$steps" --events "$out/runs/$name.events" >"$out/runs/$name.log" 2>&1 &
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
      if [ "$p" = late ]; then
        qh_sink_stop
        bench_run_begin "$name" "$load" "$out/marked.txt" nosound
      else
        bench_run_begin "$name" "$load" "$out/marked.txt"
      fi
      drive_run "$p" "$name"
      bench_run_end "$name" "$out/marked.txt"
    done
  done
done
"$py" "$here/sync_bench.py" "$out" | tee "$out/figures"
