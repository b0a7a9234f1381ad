#!/usr/bin/env bash
# Memory over a long show: the real program keeps the first buzzer round (qida1) loaded and plays
# one buzz and one correct judgement every 5 s (three movies: the buzz cue, the correct cue and the
# feedback overlay), every movie path holding a tone movie. The memory of the program with all of
# the web engine's processes (PSS, from /proc/PID/smaps_rollup) is sampled after each judgement.
#
#   scripts/soak.sh OUTDIR [CYCLES]     (default 100 cycles: 300 movie starts, about 9 minutes)
#
# Writes OUTDIR/soak.csv (seconds, movies started, PSS MB of the process tree) and prints the
# growth in MB per 100 movies over the second half of the run (the first half is the warm-up:
# pages filled, code compiled) and over the whole run, and OUTDIR/memory.txt: every 10 s the
# distinct memory of the tree with each process's own and anonymous part (tools/memory.cpp). Runs
# on the display in DISPLAY, or offscreen without one. With a sound server of the script's own (a
# null sink), as a show has one; none with QUIZHOST_NO_SOUND_SERVER=1 (movies keep the player's
# sound where there is a sound card, or with QUIZHOST_SOUND_CARD=1). With QUIZHOST_CPUS set (e.g. 0,1) the program and the web engine's processes run on those
# cores only (taskset), the sampling outside them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
drive=$root/build/tools/quizhost-drive
tones=$root/build/tools/quizhost-tones
memory=$root/build/tools/quizhost-memory
pin=()
[ -z "${QUIZHOST_CPUS:-}" ] || pin=(taskset -c "$QUIZHOST_CPUS")
out=${1:?usage: soak.sh OUTDIR [CYCLES]}
cycles=${2:-100}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-soak.XXXXXX")
source "$here/null-sink.sh"
qh_show_sound "$work"
prog=$work/prog
mkdir -p "$prog"
"$tones" fill "$prog" "$work/tones.txt" >/dev/null
{
  echo "show qida1"
  echo "wait 8500"
  for i in $(seq "$cycles"); do
    echo "type 5"
    echo "wait 1500"
    echo "click jjf5"
    echo "wait 3500"
    echo "mark judged $i"
  done
  echo "wait 2000"
} >"$work/soak.steps"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

# PSS in kB of a process and all of its descendants.
tree_pss() {
  local pids=($1) all=() p
  while [ ${#pids[@]} -gt 0 ]; do
    p=${pids[0]}
    pids=("${pids[@]:1}")
    all+=("$p")
    for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do pids+=("$c"); done
  done
  for p in "${all[@]}"; do awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || true; done |
    awk '{s += $1} END {print s + 0}'
}

"${pin[@]}" "$drive" "$prog" "$work/soak.steps" --events "$out/soak.events" >"$out/soak.log" 2>&1 &
pid=$!
"$memory" "$pid" 10000 >"$out/memory.txt" &
watch=$!
start=$(date +%s.%N)
echo "seconds,movies,pss_mb" >"$out/soak.csv"
seen=0
while kill -0 "$pid" 2>/dev/null; do
  sleep 1
  n=$(grep -c ' mark judged ' "$out/soak.events" 2>/dev/null || true)
  if [ "${n:-0}" -gt "$seen" ]; then
    seen=$n
    kb=$(tree_pss "$pid")
    [ "$kb" -gt 0 ] || continue
    awk -v s="$start" -v now="$(date +%s.%N)" -v n="$n" -v kb="$kb" \
      'BEGIN { printf "%.1f,%d,%d\n", now - s, 3 * n, kb / 1024 }' >>"$out/soak.csv"
  fi
done
wait "$pid" || true
wait "$watch" 2>/dev/null || true
awk -F, 'NR > 1 { t[++n] = $2; m[n] = $3 }
  function slope(a, b,   i, sx, sy, sxx, sxy, k) {
    for (i = a; i <= b; ++i) { sx += t[i]; sy += m[i]; sxx += t[i] * t[i]; sxy += t[i] * m[i]; ++k }
    return k > 1 && (k * sxx - sx * sx) ? 100 * (k * sxy - sx * sy) / (k * sxx - sx * sx) : 0
  }
  END {
    if (n < 4) { print "too few samples"; exit 1 }
    printf "samples %d, movies %d, PSS %d MB first, %d MB last, %d MB at the half\n", n, t[n], m[1], m[n], m[int(n / 2)]
    printf "growth: %.1f MB per 100 movies over the second half, %.1f over the whole run\n", slope(int(n / 2), n), slope(1, n)
  }' "$out/soak.csv"
