#!/usr/bin/env bash
# How soon movies come into sight in a real window, as the hall sees them (docs/PERFORMANCE.md,
# "Movie starts in a real window"): a movie of its own colour at every movie path (quizhost-tones
# fill), the display sampled as fast as it can be read (scripts/frames.py), and
#
#   cold  the program started (the instant before the executable runs) to the splash's movie in
#         sight, RUNS times, each a fresh start of the real executable;
#   warm  a click that starts a movie to that movie in sight: on bida1, RUNS correct judgements
#         (the feedback overlay x.swf) and RUNS wrong ones (k.swf), driven by quizhost-drive.
#
#   DISPLAY=:51 scripts/movie-starts.sh OUTDIR [RUNS]      (RUNS: 5 unless given)
#
# With QUIZHOST_CPUS set (e.g. 0,1) the program and its web engine's processes run on those cores
# only (taskset); the frame sampler stays outside.
# Writes OUTDIR/events, frames, sight (per event, what came into sight how long after it) and
# prints the figures. After a build; needs a display (Xvfb 1024x768x24), python3-xlib and
# python3-numpy. A movie counts as in sight from 3,200 pixels of its colour (frames.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
exe=$root/build/src/quizhost
drive=$root/build/tools/quizhost-drive
tones=$root/build/tools/quizhost-tones
pin=()
[ -z "${QUIZHOST_CPUS:-}" ] || pin=(taskset -c "$QUIZHOST_CPUS")
out=${1:?usage: movie-starts.sh OUTDIR [RUNS]}
runs=${2:-5}
[ -n "${DISPLAY:-}" ] || { echo "movie-starts.sh: needs a display (DISPLAY)" >&2; exit 2; }
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-starts.XXXXXX")
frames_pid=
cleanup() {
  [ -z "$frames_pid" ] || kill "$frames_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

prog=$work/show
mkdir -p "$prog"
"$tones" fill "$prog" "$out/tones.txt"
# A first start writes the databases and the sample pictures: the figures are of a prepared show.
echo quit | QT_QPA_PLATFORM=offscreen "$drive" "$prog" - --events /dev/null 2>/dev/null
rm -f "$out/events"
"$py" "$here/frames.py" record "$out/tones.txt" "$out/frames" --fps 200 &
frames_pid=$!
sleep 1

stamp() { echo "$(date +%s.%N) $1" >>"$out/events"; }
for ((i = 1; i <= runs; i++)); do
  stamp "cold $i"
  QUIZHOST_EXIT_AFTER=15 timeout 60 "${pin[@]}" "$exe" "$prog" >>"$out/cold.log" 2>&1 || true
  sleep 2
done

{
  echo "show bida1"
  echo "wait 10000"
  for ((i = 1; i <= runs; i++)); do
    printf 'click la1\nwait 300\nclick jjf1\nwait 4500\n'
    printf 'click la1\nwait 300\nclick C01\nwait 4500\n'
  done
  echo quit
} >"$work/warm.steps"
timeout 300 "${pin[@]}" "$drive" "$prog" "$work/warm.steps" --events "$out/events" >"$out/warm.log" 2>&1 || true
sleep 1
kill "$frames_pid" && wait "$frames_pid" || true
frames_pid=
"$py" "$here/frames.py" read "$out/frames" "$out/tones.txt" "$out/events" --within 20 >"$out/sight"

# The figures: the first time each event's movie came into sight.
"$py" - "$out/sight" <<'EOF'
import re, statistics, sys
wanted = {'cold': '片头', 'click jjf1': 'x', 'click C01': 'k'}
got = {k: [] for k in wanted}
missed = {k: 0 for k in wanted}
for line in open(sys.argv[1], encoding='utf-8'):
    label, _, rest = line.partition(': ')
    key = next((k for k in wanted if label == k or label.startswith(k + ' ')), None)
    if key is None:
        continue
    m = re.search(r'(?:^|; )' + re.escape(wanted[key]) + r' in sight \+(\d+) ms', rest)
    if m:
        got[key].append(int(m.group(1)))
    else:
        missed[key] += 1
print(open(sys.argv[1], encoding='utf-8').readline().strip())
for key, ms in got.items():
    what = {'cold': 'cold start (splash)', 'click jjf1': 'warm start (overlay x, correct)',
            'click C01': 'warm start (overlay k, wrong)'}[key]
    if ms:
        print(f'{what}: median {statistics.median(ms):.0f} ms, {min(ms)}-{max(ms)} ms, {len(ms)} runs'
              + (f', {missed[key]} never' if missed[key] else '') + f'  [{" ".join(map(str, ms))}]')
    else:
        print(f'{what}: never in sight ({missed[key]} runs)')
EOF
