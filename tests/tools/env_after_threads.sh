#!/usr/bin/env bash
# No variable is added to or removed from the environment once the program runs more than one
# thread: glibc's setenv moves the environment array under another thread's getenv (the web
# engine's and the sound output's threads read it), which then reads freed memory and the program
# dies. A preloaded library records every such change (tests/tools/env_watch.cpp), and ./test.sh
# preloads it into every process of the suite. First the library itself, with a probe that changes
# the environment beside a thread; then the real program is started and ended, and a scenario
# round's and an essay round's videos are played through the show driver (the first video control
# of a show makes the media player).
#
#   env_after_threads.sh <quizhost> <quizhost-drive> <env-watch library> <probe>
set -euo pipefail
program=$1
drive=$2
watch=$3
probe=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-env.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/env.log
: >"$log"

# The probe's change, whether the probe is one of ours (its folder is the one the watch is told of)
# or not, and the exit status and record the watch must give: one of ours that adds or removes a
# variable beside a thread ends at once (86) and says so on stderr; a value replaced, or a change by
# a process not ours, is only recorded.
while read -r change name whose status record; do
  folder=$(dirname "$probe")
  [ "$whose" = ours ] || folder=$work
  : >"$work/probe.log"
  rc=0
  QH_PROBE_THERE=1 LD_PRELOAD=$watch ENV_WATCH_LOG=$work/probe.log ENV_WATCH_FAIL=$folder \
    "$probe" "$change" "$name" 2>"$work/probe.err" </dev/null || rc=$?
  said=$(grep -c "^env_watch: $name $record while 2 threads ran in $(basename "$probe") (pid " "$work/probe.err" || true)
  if [ "$rc" -ne "$status" ] || ! grep -q "^$record $name threads=2 " "$work/probe.log" ||
    { [ "$status" -ne 0 ] && [ "$said" -ne 1 ]; } || { [ "$status" -eq 0 ] && [ -s "$work/probe.err" ]; }; then
    echo "FAILED: the watch, $change $name in a process of $whose: status $rc, not $status; it said:" >&2
    cat "$work/probe.err" "$work/probe.log" >&2
    exit 1
  fi
done <<CHANGES
add QH_PROBE_NEW ours 86 added
remove QH_PROBE_THERE ours 86 removed
replace QH_PROBE_THERE ours 0 replaced
add QH_PROBE_NEW theirs 0 added
CHANGES

# The real program's start: the splash, its movie engine and sound output, then its own end.
LD_PRELOAD=$watch ENV_WATCH_LOG=$log QUIZHOST_EXIT_AFTER=6 "$program" "$work/start" >"$work/start.log" 2>&1 || {
  echo "the program failed:" >&2
  tail -20 "$work/start.log" >&2
  exit 1
}

# A video file at each round's first video path: the player is made for it whatever it holds.
mkdir -p "$work/rounds/动画录像图片存放处/情景案例题" "$work/rounds/动画录像图片存放处/论述题"
head -c 4096 /dev/urandom >"$work/rounds/动画录像图片存放处/情景案例题/录像1.mpg"
cp "$work/rounds/动画录像图片存放处/情景案例题/录像1.mpg" "$work/rounds/动画录像图片存放处/论述题/第一轮论述录像1.mpg"
cat >"$work/script" <<'STEPS'
show qjal
wait 2000
menu 播放>录像一
wait 2000
show lunshu
wait 2000
menu 播放>录像1
wait 2000
STEPS
LD_PRELOAD=$watch ENV_WATCH_LOG=$log "$drive" "$work/rounds" "$work/script" --events "$work/events" 2>"$work/drive.log" || {
  echo "the driver failed:" >&2
  tail -20 "$work/drive.log" >&2
  exit 1
}
if grep -q "did nothing" "$work/events"; then
  echo "FAILED: a step did nothing" >&2
  cat "$work/events" >&2
  exit 1
fi
# Replacing a value in place is harmless; adding or removing one is the fault.
if grep -Eq '^(added|removed) ' "$log"; then
  echo "FAILED: the environment changed while threads ran:" >&2
  cat "$log" >&2
  exit 1
fi
grep -E '^replaced ' "$log" | sort | uniq -c || true
echo "no variable added or removed while threads ran"
