#!/usr/bin/env bash
# A second start on a folder the show runs on finds the running copy, with real second processes:
# it asks the running copy to raise its window and ends by itself with status 1, without a box;
# by another path to the folder (a link) too, and, run as root, as another user beside a lock file
# left by root that nobody else may read. The copy that runs says each knock in its log. A running
# copy that cannot answer at once (stopped, as a busy or hung one is) gets the second start's box,
# and once it runs again its answer closes that box.
#
#   second_start.sh <quizhost>
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-second.XXXXXX")
first=0
cleanup() {
  [ "$first" -eq 0 ] || kill -CONT "$first" 2>/dev/null || true
  [ "$first" -eq 0 ] || kill "$first" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  echo "--- the running copy's log:" >&2
  grep -v '^\[' "$work/first.log" >&2 || true
  exit 1
}
# Waits until FILE holds COUNT lines with TEXT, while process PID runs (a minute at most): woken by
# what the process writes, no polling. Fails when the process ends first.
await_lines() {
  local file=$1 text=$2 count=$3 pid=$4
  [ "$(grep -m "$count" -F -- "$text" < <(timeout 60 tail -n +1 -f --pid="$pid" "$file") | wc -l)" -ge "$count" ]
}
chmod 0755 "$work"
show=$work/show
QUIZHOST_EXIT_AFTER=100 "$program" "$show" >"$work/first.log" 2>&1 &
first=$!
# The running copy's events run once its splash asks for its movie.
await_lines "$work/first.log" "no such movie" 1 "$first" || fail "the first copy ended, or its splash never asked for its movie"

# Starts a second copy (with the command's prefix, e.g. another user's); it must end by itself with
# status 1 and say the running copy's window was raised (a box would wait: it is then ended).
second() {
  local log=$1
  shift
  local rc=0
  timeout -s TERM 20 "$@" >"$log" 2>&1 || rc=$?
  [ "$rc" -eq 1 ] || fail "a second start ended with status $rc: $(grep -v '^\[' "$log")"
  grep -q "the running copy's window was raised" "$log" || fail "no answer from the running copy: $(cat "$log")"
}
knocks() { grep -c "a second start on this folder" "$work/first.log" || true; }

second "$work/second.log" "$program" "$show"
# The same folder by another path.
ln -s "$show" "$work/link"
second "$work/link.log" "$program" "$work/link"

# The running copy stopped: the second start's box comes up and the knock waits on. Let go, the
# copy raises its window and answers, and the second start closes its box and ends.
kill -STOP "$first"
timeout -s TERM 30 "$program" "$show" >"$work/stopped.log" 2>&1 &
stopped=$!
await_lines "$work/stopped.log" "its box is shown while the knock waits on" 1 "$stopped" ||
  fail "a second start beside a stopped copy ended without its box: $(cat "$work/stopped.log")"
kill -CONT "$first"
# Once let go the answer comes at once; a box the answer did not close would stay a minute.
(sleep 15 && kill -TERM "$stopped" 2>/dev/null) &
watchdog=$!
rc=0
wait "$stopped" || rc=$?
kill "$watchdog" 2>/dev/null || true
[ "$rc" -eq 1 ] || fail "a second start beside a stopped copy ended with status $rc: $(grep -v '^\[' "$work/stopped.log")"
grep -q "the running copy's window was raised" "$work/stopped.log" ||
  fail "the late answer did not close the box: $(cat "$work/stopped.log")"
seen=3
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  # A lock file of an older build left by root, that nobody else may read, and a folder everyone
  # may write: another user's copy is still kept out.
  lockfile="$show/动画录像图片存放处/.quizhost.lock"
  : >"$lockfile"
  chmod 0600 "$lockfile"
  chmod 0777 "$show" "$show/动画录像图片存放处"
  mkdir -p "$work/home"
  chown nobody "$work/home"
  second "$work/other.log" env HOME="$work/home" XDG_RUNTIME_DIR= \
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- "$program" "$show"
  seen=4
fi
await_lines "$work/first.log" "a second start on this folder" "$seen" "$first" || true
[ "$(knocks)" -eq "$seen" ] || fail "the running copy heard $(knocks) knocks of $seen"
kill -0 "$first" 2>/dev/null || fail "the running copy ended"
echo "the running copy heard $seen second starts and went on"
