#!/usr/bin/env bash
# Installs a build into a temporary prefix that belongs to an ordinary user (as an install into
# ~/.local would) and starts the installed program as that user (`nobody` when run as root, which
# would write anywhere; otherwise the caller), offscreen, with a HOME of its own. The program must
# keep its content in that user's data folder (both databases), not in its bin/ folder, and play
# the opening movie with the installed player's files. The check waits on the movie, not on the
# clock: as soon as the player reports the movie's first frame drawn, it asks the program to end
# (SIGTERM, which ends it as the exit dialog does), and the program must end with status 0. A
# machine so busy that the movie has not drawn within QUIZHOST_CHECK_SECONDS (120 unless set)
# fails the check. A folder given on the command line that cannot be written must be named once
# and the program must still start and end cleanly.
#
# Usage: scripts/check-install.sh [build-dir]   (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bound=${QUIZHOST_CHECK_SECONDS:-120}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quizhost-install.XXXXXX")
trap '[ -n "${QUIZHOST_CHECK_KEEP:-}" ] || { chmod -R u+w "$tmp"; rm -rf "$tmp"; }' EXIT
prefix=$tmp/prefix
home=$tmp/home
fail() {
  echo "check-install: $*" >&2
  exit 1
}

# cmake --install writes the list of what it installed into the build directory: the check puts
# back what was there (or nothing), so that it leaves no file of its own (root's, when run as root)
# in the way of the user's own install from that build.
manifest=$build/install_manifest.txt
if [ -e "$manifest" ]; then cp -p "$manifest" "$tmp/manifest"; fi
cmake --install "$build" --prefix "$prefix" >/dev/null
if [ -e "$tmp/manifest" ]; then mv -f "$tmp/manifest" "$manifest"; else rm -f "$manifest"; fi
for f in bin/quizhost share/quizhost/ruffle/ruffle.js share/applications/quizhost.desktop \
  share/icons/hicolor/scalable/apps/quizhost.svg share/doc/quizhost/README.md share/doc/quizhost/docs/RUNNING.md \
  share/doc/quizhost/ruffle/LICENSE_MIT share/doc/quizhost/ruffle/LICENSE_APACHE; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ ! -e "$prefix/bin/ruffle" ] || fail "the player's files are installed beside the program"
# The build's copy of ruffle.js (its texts in English only: cmake/player-texts.cmake), not the
# package's own.
cmp -s "$prefix/share/quizhost/ruffle/ruffle.js" "$build/share/quizhost/ruffle/ruffle.js" ||
  fail "ruffle.js is not the build's copy"
chmod -R a+rX "$tmp"
mkdir -p "$home" "$tmp/readonly"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$home" "$prefix"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
else
  as_user=()
fi
chmod a-w "$tmp/readonly"

# Starts the installed program in the temporary HOME with QUIZHOST_EXIT_AFTER=$2; its output goes
# to $tmp/$1.log. With a third argument "movie", it is asked to end (SIGTERM) as soon as the
# opening movie has drawn, checked every 0.2 s. Either way it must end by itself with status 0,
# within a minute of its own bound; the rest are the program's arguments.
start() {
  local log=$1 secs=$2 until=$3
  shift 3
  (cd "$home" && exec "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen QUIZHOST_EXIT_AFTER="$secs" QUIZHOST_PLAYER_LOG=1 \
    "$prefix/bin/quizhost" "$@") >"$tmp/$log.log" 2>&1 &
  local pid=$! status=0 asked=
  local hung=$((SECONDS + secs + 60))
  while running "$pid"; do
    if [ -z "$asked" ] && [ "$until" = movie ] && { played "$tmp/$log.log" || given_up "$tmp/$log.log"; }; then
      kill -TERM "$pid" 2>/dev/null || true
      asked=1
    fi
    if [ "$SECONDS" -ge "$hung" ]; then
      kill -KILL "$pid" 2>/dev/null || true
      echo "check-install: the installed program did not end within $((secs + 60)) s" >&2
      break
    fi
    sleep 0.2
  done
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$tmp/$log.log" >&2
    fail "the installed program did not end cleanly (status $status)"
  fi
}
# Whether process $1 still runs (an ended child stays a zombie until waited for).
running() {
  local state
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}
# Whether the log $1 shows the opening movie loaded by the installed player and drawn.
played() {
  grep -q "Loading SWF file quizhost://movie/" "$1" && grep -Eq "quizhost:drawn [1-9]" "$1"
}
# Whether the log $1 shows the opening movie's player ended before it drew: the splash lasts 14 s
# and then moves on, so on a machine too busy to start the player by then it never draws.
given_up() {
  ! played "$1" && sed -n '/Loading SWF file quizhost:\/\/movie\//,$p' "$1" | grep -q "Ruffle instance destroyed"
}

# The opening movie: the smallest SWF (a black stage, one frame), put where the splash plays it.
data=$home/.local/share/quizhost
content=$data/动画录像图片存放处
mkdir -p "$content/片头背景动画"
printf 'FWS\x06\x19\x00\x00\x000\n\x00\xa0\x00\x0c\x01\x00C\x02\x00\x00\x00@\x00\x00\x00' \
  >"$content/片头背景动画/片头.swf"
[ "$(id -u)" -ne 0 ] || chown -R nobody "$home"

# Up to three starts, as long as the splash moves on before its movie draws (a busy machine; the
# later starts find the program's files in the page cache).
for try in 1 2 3; do
  start first "$bound" movie
  given_up "$tmp/first.log" && [ "$try" -lt 3 ] || break
  echo "check-install: the splash ended before its movie drew; starting again" >&2
done
for db in cj.mdb d1.mdb; do
  [ -s "$content/题库/$db" ] || { cat "$tmp/first.log" >&2; fail "no $db in the user's data folder"; }
done
[ ! -e "$prefix/bin/动画录像图片存放处" ] || fail "the program wrote into its bin/ folder"
! grep -q "cannot" "$tmp/first.log" || { cat "$tmp/first.log" >&2; fail "problems on the first start"; }
played "$tmp/first.log" || {
  cat "$tmp/first.log" >&2
  fail "the opening movie did not play within $bound s$(given_up "$tmp/first.log" && echo " (the splash ended before it drew, three times)")"
}

# A folder given on the command line that cannot be written: said, and the program still ends cleanly.
start unwritable 3 clock "$tmp/readonly"
[ "$(grep -c "program directory $tmp/readonly cannot be written" "$tmp/unwritable.log")" -eq 1 ] || {
  cat "$tmp/unwritable.log" >&2
  fail "an unwritable program directory was not named once"
}
echo "check-install: the installed program ran as $( [ "$(id -u)" -eq 0 ] && echo nobody || id -un) and kept its content in $data"
