# shellcheck shell=bash
# How loaded the machine is, for the benches that run the program on cores of its own beside
# others' work. Source it with `cpus` set to the program's cores (taskset's list, e.g. 0,1), then:
#
#   load_now      the load averages (1, 5 and 15 minutes)
#   cores_busy    how busy the program's cores were over a second (percent, from /proc/stat):
#                 others' work on them before an idle run
#   start_stress  two processor hogs (stress-ng --cpu 2) on the program's cores, in the background
#   stop_stress   ends them, if started

load_now() { cut -d' ' -f1-3 /proc/loadavg; }

cores_busy() {
  local a b
  a=$(cores_ticks)
  sleep 1
  b=$(cores_ticks)
  awk -v a="$a" -v b="$b" 'BEGIN { split(a, x); split(b, y); d = y[1] - x[1]; printf "%.0f", d ? 100 * (d - (y[2] - x[2])) / d : 0 }'
}

# Total and idle ticks of the program's cores.
cores_ticks() {
  local list
  # shellcheck disable=SC2154 # cpus: set by the script that sources this
  list=",$(echo "$cpus" | awk -F, '{ for (i = 1; i <= NF; i++) { n = split($i, r, "-"); for (c = r[1]; c <= r[n]; c++) printf "%d,", c } }')"
  awk -v list="$list" '/^cpu[0-9]/ { c = substr($1, 4); if (index(list, "," c ",")) { for (i = 2; i <= NF; i++) t += $i; idle += $5 + $6 } }
    END { print t, idle }' /proc/stat
}

stress_pid=
start_stress() {
  taskset -c "$cpus" stress-ng --cpu 2 --quiet >/dev/null 2>&1 &
  stress_pid=$!
}
stop_stress() {
  [ -n "$stress_pid" ] || return 0
  kill "$stress_pid" 2>/dev/null || true
  wait "$stress_pid" 2>/dev/null || true
  stress_pid=
}
