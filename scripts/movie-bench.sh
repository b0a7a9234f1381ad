#!/usr/bin/env bash
# How soon a movie's sound and its own first frame come at a change of screen, on two cores, idle
# and with two processor hogs beside the program: the real program in a window of the script's
# own (Xvfb 1280x1024x24), every movie path holding a tone movie of its own pitch and colour
# (quizhost-tones fill), its sound going to a null sink of the script's own and recorded
# (null-sink.sh), the display sampled 50 times a second (frames.py), each path a fresh start of the
# program driven by quizhost-drive:
#
#   intros  programme 1: bida1 shown from the console (its intro gereb, prepared), left 1.5 s
#           after its show by 顺序 > 确定 on to qida1 (its intro qida)
#   risk    programme 17: fexian1 shown from the console (its intro fxt, not prepared), then the
#           stake switches to fexian2, fexian3 and back to fexian1, each screen 10 s in front
#           (the question backdrop timubj on the screen switched to)
#
#   scripts/movie-bench.sh OUTDIR [RUNS]      (RUNS: 5 unless given)
#
# RUNS runs of each path idle and RUNS with `stress-ng --cpu 2` on the program's cores, in turns
# (idle, stress, idle, ...). For each run and each change of screen it prints the sound's start
# (the tone's onset in the recording) and the movie's own first frame in sight (its colour over
# 3,200 pixels on the screen switched to, frames.py) after the step, and the gap between them,
# with the load averages as the run began and ended and how busy its cores were in the second
# before it (others' work); then the figures per path and load, and (unless
# QUIZHOST_BENCH_MEMORY=0) the end game's memory with and without a sound server
# (scripts/end-game-memory.sh into OUTDIR/memory-with and OUTDIR/memory-without, programme 17,
# three rounds, three to four minutes each). `scripts/movie_bench.py OUTDIR` reads the runs again.
#
# QUIZHOST_CPUS (0,1 unless set) are the program's and the hogs' cores (taskset; the web engine's
# processes follow the program); QUIZHOST_TOOL_CPUS (2-7 unless set) those of everything else the
# script runs (Xvfb, the sound server, the recorders, the sampler). QUIZHOST_BENCH_LOADS ("idle
# stress" unless set) the loads run, QUIZHOST_MOVIE_PATHS ("intros risk" unless set) the paths;
# QUIZHOST_BUILD (build/ unless set) the build whose tools/quizhost-drive and quizhost-tones are
# run. Writes per run OUTDIR/runs/PATH-LOAD-N.{events,
# frames,wav,timeline,log}; OUTDIR/figures is what was printed. Figures, not a test: nothing is
# judged. Needs pulseaudio, pulseaudio-utils, sqlite3, stress-ng, xvfb, python3-xlib and
# python3-numpy.
#
# Profiles (their figures are not the bench's: the trace and the sampling cost the program time):
# QUIZHOST_BENCH_TRACE=1 records the web engine's own trace of each run (engine-trace.py, through
# its remote debugging port) into OUTDIR/runs/NAME.trace.json and writes OUTDIR/profile, where
# each change's time went (engine-trace.py read); QUIZHOST_BENCH_PERF=1 samples the program's
# cores with perf (linux-perf) into OUTDIR/runs/NAME.perf.data, the script engine's compiled code
# named in /tmp/perf-PID.map (--perf-basic-prof). Both skip the end game's memory unless
# QUIZHOST_BENCH_MEMORY=1.
set -euo pipefail
bench=movie-bench.sh paths_from=QUIZHOST_MOVIE_PATHS paths_unset="intros risk"
declare -A package_of=()
[ "${QUIZHOST_BENCH_PERF:-0}" = 0 ] || package_of[perf]=linux-perf
source "$(dirname "$0")/bench-start.sh"
display=${DISPLAY#:}

# Each path's show, made once: tone movies at every movie path, the databases written by a first
# start, the programme set. Every run starts on a copy of it.
declare -A programme=([intros]=1 [risk]=17)
for p in "${paths[@]}"; do
  mkdir -p "$work/$p"
  "$tones" fill "$work/$p" "$out/tones.txt" >/dev/null
  echo quit | QT_QPA_PLATFORM=offscreen "$drive" "$work/$p" - --events /dev/null >/dev/null 2>&1
  sqlite3 "$work/$p/动画录像图片存放处/题库/cj.mdb" "UPDATE shzh SET \"程序选择\" = '${programme[$p]}'"
done

# A run with the engine's trace (engine-trace.py) or perf beside it: the steps end with a mark
# after which the trace is read out of the engine while the program waits, then the program ends.
profile=0
[ "${QUIZHOST_BENCH_TRACE:-0}" = 0 ] || profile=1
[ "${QUIZHOST_BENCH_PERF:-0}" = 0 ] || profile=1
profile_run() {
  local p=$1 name=$2 drive_pid tracer_pid= perf_pid= flags=${QTWEBENGINE_CHROMIUM_FLAGS:-}
  { cat "$here/movie-bench/$p.steps"; printf 'mark profile end\nwait 120000\n'; } >"$work/steps"
  [ "${QUIZHOST_BENCH_PERF:-0}" = 0 ] || flags="$flags --js-flags=--perf-basic-prof"
  # In the work folder: the script engine writes its logs (isolate-*.log) where it runs.
  (cd "$work" && QTWEBENGINE_CHROMIUM_FLAGS=$flags QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:$((9300 + display % 600)) \
    exec timeout 300 taskset -c "$cpus" "$drive" "$work/show" "$work/steps" \
    --events "$out/runs/$name.events" >"$out/runs/$name.log" 2>&1) &
  drive_pid=$!
  if [ "${QUIZHOST_BENCH_TRACE:-0}" != 0 ]; then
    "$py" "$here/engine-trace.py" record $((9300 + display % 600)) "$out/runs/$name.trace.json" &
    tracer_pid=$!
  fi
  if [ "${QUIZHOST_BENCH_PERF:-0}" != 0 ]; then
    perf record -q -C "$cpus" -F 999 -o "$out/runs/$name.perf.data" >/dev/null 2>&1 &
    perf_pid=$!
  fi
  while kill -0 "$drive_pid" 2>/dev/null && ! grep -q ' mark profile end' "$out/runs/$name.events" 2>/dev/null; do
    sleep 0.2
  done
  [ -z "$perf_pid" ] || { kill -INT "$perf_pid"; wait "$perf_pid" || true; }
  [ -z "$tracer_pid" ] || { kill "$tracer_pid"; wait "$tracer_pid" || true; }
  kill "$drive_pid" 2>/dev/null || true
  wait "$drive_pid" || true
}
: >"$out/runs.txt"
for ((n = 1; n <= runs; n++)); do
  for load in "${loads[@]}"; do
    for p in "${paths[@]}"; do
      name=$p-$load-$n
      rm -rf "$work/show"
      cp -a "$work/$p" "$work/show"
      rm -f "$out/runs/$name.events"
      bench_run_begin "$name" "$load" "$out/tones.txt"
      if [ "$profile" = 0 ]; then
        timeout 180 taskset -c "$cpus" "$drive" "$work/show" "$here/movie-bench/$p.steps" \
          --events "$out/runs/$name.events" >"$out/runs/$name.log" 2>&1 || true
      else
        profile_run "$p" "$name"
      fi
      bench_run_end "$name" "$out/tones.txt"
    done
  done
done
"$py" "$here/movie_bench.py" "$out" | tee "$out/figures"
if [ "${QUIZHOST_BENCH_TRACE:-0}" != 0 ]; then
  for trace in "$out"/runs/*.trace.json; do
    echo
    echo "== $(basename "$trace" .trace.json)"
    "$py" "$here/engine-trace.py" read "${trace%.trace.json}"
  done >"$out/profile"
  echo "where the time went: $out/profile"
fi

if [ "${QUIZHOST_BENCH_MEMORY:-$((1 - profile))}" != 0 ]; then
  # The end game's memory on the program's cores, idle, in the script's display: with a sound
  # server of its own, then with none.
  export QUIZHOST_BUILD=$build
  for server in with without; do
    echo
    echo "the end game's memory, $server a sound server (end-game-memory.sh, load $(load_now)):"
    if [ "$server" = with ]; then
      QUIZHOST_CPUS=$cpus "$here/end-game-memory.sh" "$out/memory-$server" 3
    else
      QUIZHOST_CPUS=$cpus QUIZHOST_NO_SOUND_SERVER=1 "$here/end-game-memory.sh" "$out/memory-$server" 3
    fi
    echo "(load $(load_now) at the end)"
  done | tee -a "$out/figures"
fi
