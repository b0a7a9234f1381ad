#!/usr/bin/env bash
# The show driver plays an operator's steps through the program's own event routing: on the first
# buzzer round a tile is clicked, a buzzer types its group, the answer is shown, the group is judged
# correct (its judging button is there only because the buzz was taken) and the menu's 确定 moves
# the show on to the next screen, clicked on the menu bar and in its menu.
#
#   drive_steps.sh <quizhost-drive>
set -euo pipefail
drive=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-drive-steps.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/script" <<'STEPS'
show qida1
# the introduction holds the tiles for 6.5 seconds
until Command3
click Command3
type 5
until Command15
click Command15
until jjf5
click jjf5
menu 顺序>确定
until front !qida1
STEPS
"$drive" "$work/program" "$work/script" --events "$work/events" 2>"$work/log" || {
  echo "the program failed:" >&2
  tail -20 "$work/log" >&2
  exit 1
}
cat "$work/events"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
grep -q "note: did nothing" "$work/events" && fail "a step did nothing"
grep -q "is covered by" "$work/events" && fail "a click landed on a covering control"
grep -q "^[0-9.]* click jjf5$" "$work/events" || fail "no judgement"
# The screen in front after the menu: another round than the buzzer round.
front=$(sed -n '/menu 顺序>确定/,$s/^[0-9.]* note: front //p' "$work/events" | tail -1)
[ -n "$front" ] && [ "$front" != qida1 ] || fail "确定 did not move the show on (front: ${front:-unchanged})"
echo "ok: $front in front after 确定"
