#!/usr/bin/env bash
# A whole show with the program's real message boxes, answered as the operator answers them: the
# program (quizhost-drive --real-boxes, the program's own windows and boxes) plays programme 8 from
# its start to its end (scripts/boxes/programme8.steps) in a window of its own (Xvfb), on a program
# folder mounted read-only, so that every score typed is told in a box, boxes come in the clicks
# and keys that change the screen, and the end's box comes as the show ends. Meant for the
# sanitized build (./test-sanitized.sh builds it): an AddressSanitizer or UndefinedBehaviorSanitizer
# report, a leak of ours, a step that did nothing or a box that did not come fails the run.
#
#   scripts/boxes-show.sh OUTDIR        (QUIZHOST_BUILD: build-san/ unless set)
#
# Needs root (the read-only bind mount), xvfb and sqlite3. Writes OUTDIR/events and OUTDIR/log.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${QUIZHOST_BUILD:-$root/build-san}" && pwd)
drive=$build/tools/quizhost-drive
tones=$build/tools/quizhost-tones
out=${1:?usage: boxes-show.sh OUTDIR}
for f in "$drive" "$tones"; do
  [ -x "$f" ] || { echo "boxes-show.sh: $f is not built" >&2; exit 2; }
done
for tool in Xvfb sqlite3; do
  command -v "$tool" >/dev/null || { echo "boxes-show.sh: needs $tool (xvfb, sqlite3)" >&2; exit 2; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-boxes.XXXXXX")
source "$here/xvfb.sh"
cleanup() {
  mountpoint -q "$work/ro" && umount "$work/ro"
  qh_xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:new_delete_type_mismatch=0:malloc_context_size=2
export LSAN_OPTIONS=suppressions=$here/sanitizer-leaks.supp:print_suppressions=0

# The show: tone movies at every movie path, the databases written by a first start, programme 8.
prog=$work/prog
mkdir -p "$prog" "$work/ro"
"$tones" fill "$prog" "$work/tones.txt" >/dev/null
echo quit | QT_QPA_PLATFORM=offscreen "$drive" "$prog" - --events /dev/null >"$out/first-start.log" 2>&1 ||
  { echo "boxes-show.sh: the first start failed ($out/first-start.log)" >&2; exit 1; }
sqlite3 "$prog/动画录像图片存放处/题库/cj.mdb" "UPDATE shzh SET 程序选择 = '8'" || exit 2
mount --bind "$prog" "$work/ro" && mount -o remount,ro,bind "$work/ro" ||
  { echo "boxes-show.sh: no read-only bind mount (needs root)" >&2; exit 2; }

qh_xvfb_start "$work" 1024x768x24 || exit 2

: >"$out/events"
began=$SECONDS
(cd "$work" && exec "$drive" "$work/ro" "$here/boxes/programme8.steps" --events "$out/events" --real-boxes) \
  >"$out/log" 2>&1
status=$?
echo "the show took $((SECONDS - began)) s, status $status"
failed=0
((status == 0)) || { echo "the drive ended with status $status"; failed=1; }
if grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|Undefined|Leak)Sanitizer)|runtime error:' "$out/log"; then
  echo "sanitizer report ($out/log):"
  grep -E '==ERROR|SUMMARY|runtime error' "$out/log"
  failed=1
fi
if grep -q 'did nothing' "$out/events"; then
  echo "steps that did nothing:"
  grep -B1 'did nothing' "$out/events" | grep -v 'did nothing' | cut -d' ' -f2-
  failed=1
fi
boxes=$(grep -c ' message ' "$out/events")
echo "boxes told: $boxes; screens in front: $(grep -o 'note: front [a-z0-9]*' "$out/events" | cut -d' ' -f3 | tr '\n' ' ')"
grep -q 'note: front chji5' "$out/events" || { echo "the show did not reach its end (chji5)"; failed=1; }
exit $failed
