#!/usr/bin/env bash
# Starts and rounds that must end only when asked, tried many times on a busy two-core machine:
# the real program in a window of its own (Xvfb), it and its web engine's processes on two cores
# (taskset) beside two processor hogs on the same cores (stress-ng), its sound going to a null
# sink of the script's own, every movie path holding a tone movie. Four kinds of run:
#
#   plain     the program started on a prepared show, left STAY seconds, then ended by SIGTERM
#   waiting   the same start with a score waiting from the last run (a journal of unsaved changes
#             beside the contest database) while the sqlite3 shell holds that database's write lock
#             (BEGIN IMMEDIATE; QUIZHOST_LOCK=EXCLUSIVE holds readers off too, and the program's
#             reads then wait out their time limits: its box comes 30 s or more after the start):
#             the program says so in a box at its start, which is dismissed by the Return key on
#             the box (xdotool), then as plain
#   scenario  the scenario round (qjal) entered and its first case video played (播放>录像一),
#             driven by quizhost-drive, which ends by itself
#   essay     the essay round (lunshu) entered and its first video played (播放>录像1), as scenario
#
#   scripts/start-crashes.sh OUTDIR [STARTS] [ENTRIES]
#
# STARTS (20 unless given) starts, half plain and half waiting; ENTRIES (10 unless given) runs of
# each video round, each a process of its own (the video player is made at the first video of a
# process). QUIZHOST_CPUS (0,1 unless set) are the cores of the program and the hogs;
# QUIZHOST_STRESS=0 runs without the hogs; QUIZHOST_STAY (4 unless set) is STAY; QUIZHOST_BUILD
# (build/ unless set) is the build whose src/quizhost and tools/quizhost-drive are run.
#
# A plain or waiting start is asked to end (SIGTERM) STAY seconds after its first window (the
# splash) or its box came. A run is lost when its process ended before it was asked to (a signal,
# or a status other than 0), did not end within 60 s of being asked (it is then killed), showed
# no window within 120 s, or the box of a waiting start did not go on its key; a video round's
# run when the driver ended otherwise than by its script's end (or ran past 180 s), or a step of
# it did nothing. The kernel's log (dmesg) is read after every run for segfaults and traps; its
# new lines are listed with the run, marked "ours" when they name a thread of the run's program
# or its engine's processes (their thread ids are sampled while it runs). Writes OUTDIR/runs (one
# line a run), OUTDIR/kernel (the kernel lines) and OUTDIR/logs/ (each run's output); prints a
# summary and exits 1 when a run was lost. After a build (build/); installs xvfb, xdotool,
# stress-ng, ffmpeg and x11-utils when they are missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${QUIZHOST_BUILD:-$root/build}
exe=$build/src/quizhost
drive=$build/tools/quizhost-drive
tones=$build/tools/quizhost-tones
out=${1:?usage: start-crashes.sh OUTDIR [STARTS] [ENTRIES]}
starts=${2:-20}
entries=${3:-10}
cpus=${QUIZHOST_CPUS:-0,1}
stay=${QUIZHOST_STAY:-4}
lock_kind=${QUIZHOST_LOCK:-IMMEDIATE}
# What only this script needs, installed when missing (as install-deps.sh does the build's).
declare -A package_of=([Xvfb]=xvfb [xdotool]=xdotool [xdpyinfo]=x11-utils [stress-ng]=stress-ng [ffmpeg]=ffmpeg
  [sqlite3]=sqlite3 [pulseaudio]=pulseaudio [pactl]=pulseaudio-utils)
missing=()
for tool in "${!package_of[@]}"; do
  command -v "$tool" >/dev/null || missing+=("${package_of[$tool]}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    exit 2
fi
for f in "$exe" "$drive" "$tones"; do
  [ -x "$f" ] || { echo "start-crashes.sh: $f is not built" >&2; exit 2; }
done
source "$here/null-sink.sh"
source "$here/xvfb.sh"

mkdir -p "$out/logs"
out=$(cd "$out" && pwd)
: >"$out/runs"
: >"$out/kernel"
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-crashes.XXXXXX")
stress_pid=
lock_pid=
cleanup() {
  release_lock
  [ -z "$stress_pid" ] || { kill "$stress_pid" 2>/dev/null; wait "$stress_pid" 2>/dev/null; }
  qh_sink_stop
  qh_xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display of the script's own, its number chosen by Xvfb (several copies may start at once).
qh_xvfb_start "$work" 1024x768x24 || exit 2
display=${DISPLAY#:}
qh_sink_start "$work" || exit 2

# The show: tone movies at every movie path, the databases written by a first start, and a small
# real video (two seconds, picture and sound) at the two rounds' first video paths.
prog=$work/show
content=$prog/动画录像图片存放处
mkdir -p "$prog"
"$tones" fill "$prog" "$work/tones.txt" >/dev/null
echo quit | QT_QPA_PLATFORM=offscreen "$drive" "$prog" - --events /dev/null >/dev/null 2>&1
db=$content/题库/cj.mdb
[ -f "$db" ] || { echo "start-crashes.sh: the first start wrote no database" >&2; exit 2; }
mkdir -p "$content/情景案例题" "$content/论述题"
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440 \
  -t 2 -c:v mpeg1video -c:a mp2 -y "$work/video.mpg" || exit 2
cp "$work/video.mpg" "$content/情景案例题/录像1.mpg"
cp "$work/video.mpg" "$content/论述题/第一轮论述录像1.mpg"
printf 'show qjal\nwait 3000\nmenu 播放>录像一\nwait 3000\nquit\n' >"$work/scenario.steps"
printf 'show lunshu\nwait 2000\nmenu 播放>录像1\nwait 3000\nquit\n' >"$work/essay.steps"

if [ "${QUIZHOST_STRESS:-1}" != 0 ]; then
  taskset -c "$cpus" stress-ng --cpu 2 --quiet >/dev/null 2>&1 &
  stress_pid=$!
fi

# The kernel's log: lines already there are not this run's.
kernel_readable=1
dmesg >/dev/null 2>&1 || kernel_readable=0
kernel_seen=$( ((kernel_readable)) && dmesg | wc -l || echo 0)
# New segfault and trap lines since the last look.
kernel_news() {
  ((kernel_readable)) || return 0
  local all
  all=$(dmesg)
  local count
  count=$(printf '%s\n' "$all" | wc -l)
  printf '%s\n' "$all" | tail -n +"$((kernel_seen + 1))" | grep -E 'segfault|traps:|general protection|trap ' || true
  kernel_seen=$count
}

# A journal line as the program writes it: "2", table, record, field, value, CRC-32 (hex).
journal_line() {
  python3 -c 'import sys, zlib
body = "\t".join(["2"] + sys.argv[1:])
print(body + "\t%08x" % zlib.crc32(body.encode()))' "$@"
}

hold_lock() {
  rm -f "$work/lock.fifo" "$work/lock.out"
  mkfifo "$work/lock.fifo"
  sqlite3 "$db" <"$work/lock.fifo" >"$work/lock.out" 2>&1 &
  lock_pid=$!
  exec 9>"$work/lock.fifo"
  echo "BEGIN $lock_kind; SELECT 'held';" >&9
  for ((i = 0; i < 100; i++)); do
    grep -q held "$work/lock.out" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

release_lock() {
  [ -n "$lock_pid" ] || return 0
  echo "COMMIT;" >&9
  exec 9>&-
  wait "$lock_pid" 2>/dev/null
  lock_pid=
}

# The program's processes (it and the web engine's it started, whose parent may be another of
# them) and their thread ids, gathered while it runs: a kernel line names the thread that faulted,
# and an engine process still there after the program ended is ended by its id.
descendants() {
  local p
  for p in $(pgrep -P "$1" 2>/dev/null); do
    echo "$p"
    descendants "$p"
  done
}
sample_threads() {
  local p
  for p in $1 $(descendants "$1"); do
    echo "$p" >>"$work/pids"
    ls "/proc/$p/task" 2>/dev/null
  done >>"$work/tids"
}

# Waits for a process to end by itself, at most SECONDS; sets `status`. Returns 1 if it is still
# running then.
wait_end() {
  local pid=$1 until=$((SECONDS + $2)) t
  for ((t = 0; SECONDS < until; t++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return 0
    fi
    ((t % 10)) || sample_threads "$pid"
    sleep 0.1
  done
  return 1
}

# Ends what a run left behind (the web engine's processes of an ended program, by their ids) and
# says how many there were.
end_leftovers() {
  local p left=() t
  # An engine process still ending (a busy machine) is given ten seconds.
  for ((t = 0; t < 20; t++)); do
    left=()
    for p in $(sort -u "$work/pids" 2>/dev/null); do
      grep -qs QtWebEngineProcess "/proc/$p/cmdline" && left+=("$p")
    done
    [ ${#left[@]} -gt 0 ] || break
    sleep 0.5
  done
  [ ${#left[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null
  echo ${#left[@]}
}

declare -A runs lost
extra=  # more about a run, for its line in OUTDIR/runs
since() { awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $1 }"; }
record() {  # KIND N PID STATUS WHAT START_EPOCH
  local kind=$1 n=$2 pid=$3 st=$4 what=$5 began=$6 news mine="" left
  runs[$kind]=$((${runs[$kind]:-0} + 1))
  left=$(end_leftovers)
  ((left == 0)) || { [ "$what" != clean ] || what="left-$left-engine-processes"; }
  # Not in a subshell: the count of lines seen moves on.
  kernel_news >"$work/news"
  news=$(<"$work/news")
  if [ -n "$news" ]; then
    local tid line
    while read -r line; do
      tid=$(sed -nE 's/^[^]]*\] *[^[]*\[([0-9]+)\].*/\1/p' <<<"$line")
      if [ -n "$tid" ] && grep -qx "$tid" "$work/tids" 2>/dev/null; then mine+="ours: $line"$'\n'; else mine+="during: $line"$'\n'; fi
    done <<<"$news"
    printf '%s %d: %s' "$kind" "$n" "$mine" >>"$out/kernel"
    grep -q '^ours:' <<<"$mine" && [ "$what" = clean ] && what="clean-but-kernel-fault"
  fi
  [ "$what" = clean ] || lost[$kind]=$((${lost[$kind]:-0} + 1))
  printf '%s\t%d\tpid %s\tstatus %s\t%s\t%s s\tload %s\t%s\n' "$kind" "$n" "$pid" "$st" "$what" \
    "$(since "$began")" "$(cut -d' ' -f1 /proc/loadavg)" "$extra" >>"$out/runs"
  extra=
  [ "$what" = clean ] || echo "lost: $kind $n: $what (status $st)" >&2
}

describe() {  # a wait status as words
  if (($1 > 128)); then echo "signal $(kill -l $(($1 - 128)) 2>/dev/null || echo $(($1 - 128)))"; else echo "exit $1"; fi
}

# Waits for a window of the program in sight (with a title matching NAME when given), at most
# 120 s; sets `window`. Returns 1 when none came, 2 when the program ended meanwhile (`status`).
# xdotool's search takes a window that meets any one of its conditions unless told --all: without
# it, any window of the program (its splash) would pass for the box.
wait_window() {  # PID [NAME]
  local pid=$1 until=$((SECONDS + 120)) t found=()
  [ -z "${2:-}" ] || found=(--name "$2")
  window=
  for ((t = 0; SECONDS < until; t++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return 2
    fi
    window=$(xdotool search --all --onlyvisible --pid "$pid" "${found[@]}" 2>/dev/null | head -1)
    [ -z "$window" ] || return 0
    ((t % 4)) || sample_threads "$pid"
    sleep 0.25
  done
  return 1
}

start_program() {  # KIND N
  local kind=$1 n=$2 pid what="clean" began asked="" seen="" t
  : >"$work/tids"
  : >"$work/pids"
  began=$(date +%s.%N)
  if [ "$kind" = waiting ]; then
    journal_line 01 0 成绩 $((100 + n % 50)) >"$db.unsaved"
    hold_lock || { echo "start-crashes.sh: sqlite3 did not take the lock" >&2; cat "$work/lock.out" >&2; exit 2; }
  fi
  (cd "$work" && exec taskset -c "$cpus" "$exe" "$prog") >"$out/logs/$kind-$n.log" 2>&1 &
  pid=$!
  status=
  # The waiting start's box, or the plain start's first window (its splash): STAY seconds are
  # counted from there, so that SIGTERM finds the program's handler in place.
  wait_window "$pid" "$([ "$kind" = waiting ] && echo '^数据未能保存$')"
  case $? in
    2) what="ended-unasked: $(describe "$status")" ;;
    1) what="no-window" ;;
    0)
      seen="window $(since "$began") s after the start, "
      if [ "$kind" = waiting ]; then
        xdotool windowfocus --sync "$window" key --clearmodifiers Return 2>/dev/null
        for ((t = 0; t < 100; t++)); do
          xdotool search --all --onlyvisible --pid "$pid" --name '^数据未能保存$' >/dev/null 2>&1 || break
          sleep 0.1
        done
        ((t < 100)) || what="box-stayed"
      fi
      ;;
  esac
  if [ -n "$status" ]; then
    :
  elif wait_end "$pid" "$stay"; then
    what="ended-unasked: $(describe "$status")"
  else
    asked=$(date +%s.%N)
    kill -TERM "$pid" 2>/dev/null
    if ! wait_end "$pid" 60; then
      kill -KILL "$pid" 2>/dev/null && what="hung-after-SIGTERM"
      wait "$pid"
      status=$?
    fi
    if [ "$what" = clean ] && ((status != 0)); then
      what="ended-badly-when-asked: $(describe "$status")"
    fi
  fi
  extra=$seen
  [ -z "$asked" ] || extra+="ended $(since "$asked") s after SIGTERM"
  [ "$kind" != waiting ] || release_lock
  record "$kind" "$n" "$pid" "$status" "$what" "$began"
}

enter_round() {  # KIND N
  local kind=$1 n=$2 pid what="clean" began
  : >"$work/tids"
  : >"$work/pids"
  began=$(date +%s.%N)
  (cd "$work" && exec taskset -c "$cpus" "$drive" "$prog" "$work/$kind.steps" --events "$out/logs/$kind-$n.events") \
    >"$out/logs/$kind-$n.log" 2>&1 &
  pid=$!
  status=
  if ! wait_end "$pid" 180; then
    kill -KILL "$pid" 2>/dev/null && what="hung"
    wait "$pid"
    status=$?
  fi
  if [ "$what" != clean ]; then
    :
  elif ((status != 0)); then
    what="ended-unasked: $(describe "$status")"
  elif grep -q 'did nothing' "$out/logs/$kind-$n.events"; then
    what="a-step-did-nothing"
  fi
  record "$kind" "$n" "$pid" "$status" "$what" "$began"
}

echo "display :$display, cores $cpus, stress ${QUIZHOST_STRESS:-1}, lock $lock_kind, $starts starts, $entries entries a round; $(uptime)"
# The kinds interleaved, so that a change of load over the run falls on all of them.
half=$(((starts + 1) / 2))
most=$((half > entries ? half : entries))
for ((n = 1; n <= most; n++)); do
  ((n > half)) || start_program plain "$n"
  ((n > starts - half)) || start_program waiting "$n"
  ((n > entries)) || enter_round scenario "$n"
  ((n > entries)) || enter_round essay "$n"
done

echo "after: $(uptime)"
((kernel_readable)) || echo "the kernel's log could not be read: only exit statuses count"
total_lost=0
for kind in plain waiting scenario essay; do
  [ -n "${runs[$kind]:-}" ] || continue
  echo "$kind: ${runs[$kind]} runs, ${lost[$kind]:-0} lost"
  total_lost=$((total_lost + ${lost[$kind]:-0}))
done
if [ -s "$out/kernel" ]; then
  echo "kernel lines during the runs ($out/kernel; \"ours\" names a thread of the run's program):"
  cat "$out/kernel"
fi
echo "runs: $out/runs"
((total_lost == 0))
