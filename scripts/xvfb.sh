# shellcheck shell=bash
# A display of the caller's own for the scripts that run the program in a real window: Xvfb, its
# number chosen by Xvfb (several scripts may start one at once). Source it, then:
#
#   qh_xvfb_start DIR SIZE   starts Xvfb (SIZE e.g. 1024x768x24) with its log in DIR/xvfb.log,
#                            waits for it (a busy machine can take seconds) and exports DISPLAY;
#                            returns 1, the log on standard error, when it did not start
#   qh_xvfb_stop             ends it
#
# Needs xvfb.
QH_XVFB_PID=

qh_xvfb_start() {
  local dir=$1 size=$2 i
  # A display file left from an earlier run in DIR would pass the wait below before this Xvfb writes
  # its number.
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  QH_XVFB_PID=$!
  for ((i = 0; i < 600; i++)); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  DISPLAY=:$(head -1 "$dir/display")
  export DISPLAY
  unset QT_QPA_PLATFORM
}

qh_xvfb_stop() {
  [ -n "$QH_XVFB_PID" ] || return 0
  kill "$QH_XVFB_PID" 2>/dev/null
  wait "$QH_XVFB_PID" 2>/dev/null
  QH_XVFB_PID=
}
