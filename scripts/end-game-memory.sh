#!/usr/bin/env bash
# Memory of the end game: the real program plays the risk screens as an end game does (fexian1,
# fexian2 and fexian3 kept loaded and switched with judgements on each, the boards opened over
# them, the extra question jst last), every movie path holding a tone movie. The memory of the
# program with all of the web engine's processes is sampled every second: distinct resident pages
# (each page counted once, from /proc/PID/pagemap: run as root) and the sum of their RSS.
#
#   scripts/end-game-memory.sh OUTDIR [ROUNDS]    (default 3 rounds of stake switches)
#
# Writes OUTDIR/memory.txt (epoch, distinct MB, RSS sum MB, processes, then each process as
# kind:pid:MB:MB of its own:MB anonymous:player memories, see tools/memory.cpp), OUTDIR/events
# (the steps' times) and prints the peak with its split by process and the step it followed, the
# figure at each mark and the slope over the switches after the first round (MB per round). Runs
# on the display in DISPLAY, or offscreen without one; needs pulseaudio and pulseaudio-utils for
# its sound server, and sqlite3 for the programme. With QUIZHOST_CPUS set (e.g. 0,1) the program
# and the web engine's processes run on those cores only (taskset), the sampler outside them.
# QUIZHOST_PROGRAMME sets the show's programme (程序选择; default 17, whose end game is reached
# from the audience round gzh2); QUIZHOST_BUILD (build/ unless set) the build whose tools are run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${QUIZHOST_BUILD:-$root/build}
drive=$build/tools/quizhost-drive
tones=$build/tools/quizhost-tones
memory=$build/tools/quizhost-memory
pin=()
[ -z "${QUIZHOST_CPUS:-}" ] || pin=(taskset -c "$QUIZHOST_CPUS")
out=${1:?usage: end-game-memory.sh OUTDIR [ROUNDS]}
rounds=${2:-3}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-endgame.XXXXXX")
# A sound server of the script's own, or none with QUIZHOST_NO_SOUND_SERVER=1 (null-sink.sh).
source "$here/null-sink.sh"
qh_show_sound "$work"
prog=$work/prog
mkdir -p "$prog"
"$tones" fill "$prog" "$work/tones.txt" >/dev/null
# A first start writes the databases; then the programme is set.
echo quit | "$drive" "$prog" - --events /dev/null >/dev/null 2>&1
sqlite3 "$prog/动画录像图片存放处/题库/cj.mdb" "UPDATE shzh SET \"程序选择\" = '${QUIZHOST_PROGRAMME:-17}'"

# A question judged on the front risk screen: group, question, clock, then correct or wrong.
judge() {
  echo "click la1"
  echo "click Command$1"
  echo "wait 1500"
  echo "click Command25"
  echo "wait 2500"
  echo "click $2"
  echo "wait 4500"
}
{
  echo "show fexian1"
  echo "wait 10000"
  for r in $(seq "$rounds"); do
    judge "$r" jjf1
    echo "menu 选择分数>二十分风险题"
    echo "wait 8000"
    judge "$r" C01
    echo "menu 选择分数>三十分风险题"
    echo "wait 8000"
    judge "$r" jjf1
    echo "menu 选择分数>十分风险题"
    echo "wait 6000"
    echo "menu 显示成绩"
    echo "wait 5000"
    echo "show fexian1"
    echo "wait 3000"
    echo "menu 排行榜"
    echo "wait 5000"
    echo "show fexian1"
    echo "wait 3000"
    echo "mark round $r"
  done
  echo "menu 顺序>加赛题>确定"
  echo "wait 10000"
  echo "mark jst"
  echo "quit"
} >"$work/steps"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

"${pin[@]}" "$drive" "$prog" "$work/steps" --events "$out/events" >"$out/drive.log" 2>&1 &
pid=$!
"$memory" "$pid" 1000 >"$out/memory.txt" &
watch=$!
# The drive is ended if it has not ended by itself a while after its last step.
while kill -0 "$pid" 2>/dev/null; do
  if grep -q ' mark jst' "$out/events" 2>/dev/null; then
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null && sleep 1; done
    kill "$pid" 2>/dev/null || true
    break
  fi
  sleep 1
done
wait "$pid" 2>/dev/null || true
wait "$watch" 2>/dev/null || true
awk 'FNR == NR {
    if ($2 == "mark") { mark[++k] = $1 + 0; label[k] = $3 " " $4 }
    if ($2 != "wait" && $2 != "note:") { step[++s] = $1 + 0; $1 = ""; what[s] = substr($0, 2) }
    next
  }
  { t[++n] = $1 + 0; m[n] = $2 + 0; if (m[n] > peak) { peak = m[n]; peakAt = n; split("", by); for (i = 5; i <= NF; ++i) { split($i, f, ":"); by[f[1] " " f[2]] = f[3] " MB (" f[4] " its own)" (f[6] > 0 ? ", " f[6] " player memories" : "") } } }
  END {
    printf "samples %d, peak %.0f MB distinct\n", n, peak
    for (j = 1; j <= s; ++j) if (step[j] <= t[peakAt]) last = j
    if (last) printf "  %.1f s after \"%s\"\n", t[peakAt] - step[last], what[last]
    for (p in by) printf "  %s: %s\n", p, by[p]
    for (j = 1; j <= k; ++j) {
      best = 0
      for (i = 1; i <= n; ++i) if (t[i] <= mark[j]) best = i
      if (best) { printf "%s: %.0f MB\n", label[j], m[best]; at[j] = m[best] }
    }
    if (k >= 3) printf "slope over the rounds after the first: %.1f MB per round\n", (at[k - 1] - at[1]) / (k - 2)
  }' "$out/events" "$out/memory.txt"
