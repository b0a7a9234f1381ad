# shellcheck shell=bash
# What the movie benches share (movie-bench.sh, sync-bench.sh): their settings, the tools they
# need, a display and a sound server of their own, and the recorders around each run of the
# program. Source it from the bench's top, with the bench's arguments (OUTDIR [RUNS]) still its own
# and these set:
#
#   bench         the bench's name, for its messages and its work folder (qh-NAME.XXXXXX)
#   paths_from    the variable naming the paths to run (QUIZHOST_SYNC_PATHS, say), and
#   paths_unset   the paths run when that variable is not set
#   package_of    (associative) the tools it needs beyond Xvfb, stress-ng, sqlite3, pactl, parec
#                 and the sound server's, each with its Debian package
#
# The sound server is QUIZHOST_SOUND_SERVER's: pulseaudio (unless set) or pipewire, as a Debian
# desktop runs it (null-sink.sh); OUTDIR/server names it with the version it gives (pactl info).
#
# It sets here, root, build, drive, tones, cpus, tool_cpus, loads, paths, out, runs, py, work and
# sound_server, moves the script to the tools' cores, starts a display (DISPLAY) and a sound server
# of the script's own, and ends them with the work folder when the script exits (with the hogs, the
# sampler and the program: frames_pid, drive_pid). Then, for each run NAME of PATH under LOAD:
#
#   bench_run_begin NAME LOAD TABLE [nosound]
#                 the recording of the sink (unless nosound: the run starts the server itself), the
#                 display sampled 50 times a second for the movies of TABLE (frames.py), the hogs
#                 under LOAD stress, half a second, and the load as the run begins (began)
#   bench_run_end NAME TABLE
#                 the hogs ended, a second, the recorders ended, the recording read for TABLE's
#                 tones (OUTDIR/runs/NAME.timeline), and the run's line in OUTDIR/runs.txt
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=$(cd "${QUIZHOST_BUILD:-$root/build}" && pwd)
drive=$build/tools/quizhost-drive
tones=$build/tools/quizhost-tones
cpus=${QUIZHOST_CPUS:-0,1}
tool_cpus=${QUIZHOST_TOOL_CPUS:-2-7}
# shellcheck disable=SC2034 # loads, paths and runs: the bench's loops read them
{
  read -r -a loads <<<"${QUIZHOST_BENCH_LOADS:-idle stress}"
  read -r -a paths <<<"${!paths_from:-$paths_unset}"
  out=${1:?usage: $bench OUTDIR [RUNS]}
  runs=${2:-5}
}
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
package_of+=([Xvfb]=xvfb [stress-ng]=stress-ng [sqlite3]=sqlite3 [pactl]=pulseaudio-utils [parec]=pulseaudio-utils)
sound_server=${QUIZHOST_SOUND_SERVER:-pulseaudio}
case $sound_server in
  pulseaudio) package_of+=([pulseaudio]=pulseaudio) ;;
  pipewire)
    package_of+=([pipewire]=pipewire [wireplumber]=wireplumber [pipewire-pulse]=pipewire-pulse
      [dbus-run-session]=dbus)
    ;;
  *)
    echo "$bench: QUIZHOST_SOUND_SERVER is pulseaudio or pipewire, not $sound_server" >&2
    exit 2
    ;;
esac
for tool in "${!package_of[@]}"; do
  command -v "$tool" >/dev/null || { echo "$bench: missing $tool (Debian: ${package_of[$tool]})" >&2; exit 2; }
done
for f in "$drive" "$tones"; do
  [ -x "$f" ] || { echo "$bench: $f is not built" >&2; exit 2; }
done
# The script and all it starts run on the tools' cores; the program and the hogs are moved to theirs.
taskset -pc "$tool_cpus" $$ >/dev/null
source "$here/null-sink.sh"
source "$here/xvfb.sh"
source "$here/bench-load.sh"

mkdir -p "$out/runs"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qh-${bench%.sh}.XXXXXX")
frames_pid=
drive_pid=
bench_cleanup() {
  stop_stress
  [ -z "$frames_pid" ] || kill "$frames_pid" 2>/dev/null || true
  [ -z "$drive_pid" ] || kill "$drive_pid" 2>/dev/null || true
  qh_sink_stop
  qh_xvfb_stop
  rm -rf "$work"
}
trap bench_cleanup EXIT
trap 'exit 130' INT TERM

# A display of the script's own, its number chosen by Xvfb.
qh_xvfb_start "$work" 1280x1024x24 || exit 2
qh_sink_start "$work/sound"
echo "$sound_server ($(pactl info | sed -n 's/^Server Name: //p; s/^Server Version: /version /p' | paste -sd ' '))" \
  >"$out/server"

bench_run_begin() {
  local name=$1 load=$2 table=$3 sound=${4:-}
  busy=$(cores_busy)
  [ "$sound" = nosound ] || qh_record_start "$tones" "$out/runs/$name.wav"
  "$py" "$here/frames.py" record "$table" "$out/runs/$name.frames" --fps 50 &
  frames_pid=$!
  [ "$load" != stress ] || start_stress
  sleep 0.5
  began=$(load_now)
}

bench_run_end() {
  local name=$1 table=$2
  stop_stress
  sleep 1
  qh_record_stop
  kill "$frames_pid" 2>/dev/null || true
  wait "$frames_pid" || true
  frames_pid=
  "$tones" read "$out/runs/$name.wav" "$table" --events "$out/runs/$name.events" \
    >"$out/runs/$name.timeline" || true
  echo "$name $began $(load_now) $busy" >>"$out/runs.txt"
  echo "$name done, load $began → $(load_now), its cores $busy % busy before it"
}
