# Sound without a sound card, for the checks and figures that listen to the show: a PulseAudio
# daemon of the caller's own (root included) whose only sink is a null sink "show", and a recorder
# of that sink's monitor. With QUIZHOST_SOUND_SERVER=pipewire the server is PipeWire's, as a Debian
# desktop runs it: pipewire, wireplumber with its default configuration (it keeps a stream's mute
# and volume by the program's name, in DIR, which outlives a restart) and pipewire-pulse, which
# answers the PulseAudio protocol, in a session bus of their own. Source it, then:
#
#   qh_sink_start DIR     starts the daemon in DIR (its socket, runtime folder and log) and exports
#                         PULSE_SERVER, so programs started afterwards play into the null sink
#   qh_record_start TONES WAV
#                         records the sink's monitor (48 kHz, mono, 16 bit) in the background
#                         through `TONES record` (quizhost-tones), which also writes WAV.clock
#   qh_record_stop        ends the recording
#   qh_sink_kill9         ends the daemon as a crash does (qh_sink_start DIR starts it again)
#   qh_sink_stop          ends the recording, if any, and the daemon started here
#   qh_show_sound WORK    for the scripts that measure the show: a daemon in WORK/sound, as a show
#                         laptop has one (the program then plays the movies' sound itself, and a
#                         cue that is only heard takes no page), or none with
#                         QUIZHOST_NO_SOUND_SERVER=1 (on a machine with a sound card, or with
#                         QUIZHOST_SOUND_CARD=1, movies keep the player's sound and each cue its
#                         page; without a card, voices wait silent for a server, as with one);
#                         the daemon is ended and WORK removed when the script exits
#
# Needs pulseaudio and pulseaudio-utils; for PipeWire pipewire, pipewire-pulse, wireplumber and dbus.
QH_SINK_PID=
QH_RECORD_PID=
QH_PAREC_PID=

qh_sink_start() {
  [ "${QUIZHOST_SOUND_SERVER:-pulseaudio}" != pipewire ] || {
    qh_pipewire_start "$1"
    return
  }
  local dir=$1 tool
  for tool in pulseaudio pactl parec; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; return 1; }
  done
  mkdir -p "$dir/run/pulse"
  chmod 700 "$dir/run" "$dir/run/pulse"
  cat >"$dir/show.pa" <<'PA'
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=show rate=48000
set-default-sink show
set-default-source show.monitor
PA
  # As root the daemon needs its runtime folder given and must not exit on its own.
  XDG_RUNTIME_DIR=$dir/run PULSE_RUNTIME_PATH=$dir/run/pulse HOME=$dir \
    pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n -F "$dir/show.pa" \
    --log-target=file:"$dir/pulse.log" >/dev/null 2>&1 &
  QH_SINK_PID=$!
  export PULSE_SERVER=unix:$dir/run/pulse/native
  local i
  for ((i = 0; i < 100; i++)); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the sound server did not start:" >&2
  cat "$dir/pulse.log" >&2
  return 1
}

qh_pipewire_start() {
  local dir=$1 tool i
  for tool in pipewire wireplumber pipewire-pulse dbus-run-session pactl parec; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; return 1; }
  done
  mkdir -p "$dir/run"
  chmod 700 "$dir/run"
  cat >"$dir/session.sh" <<'SH'
pipewire >"$HOME/pipewire.log" 2>&1 &
sleep 0.3
wireplumber >"$HOME/wireplumber.log" 2>&1 &
pipewire-pulse >"$HOME/pipewire-pulse.log" 2>&1 &
wait
SH
  # Its own process group, so that a kill reaches the three and their bus.
  XDG_RUNTIME_DIR=$dir/run PIPEWIRE_RUNTIME_DIR=$dir/run HOME=$dir DISPLAY= PULSE_SERVER= \
    setsid dbus-run-session -- sh "$dir/session.sh" >"$dir/session.log" 2>&1 &
  QH_SINK_PID=$!
  export PULSE_SERVER=unix:$dir/run/pulse/native
  for ((i = 0; i < 100; i++)); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl load-module module-null-sink sink_name=show rate=48000 >/dev/null || {
    echo "the sound server did not start:" >&2
    cat "$dir"/*.log >&2
    return 1
  }
  # The sink comes a moment after it is asked for.
  for ((i = 0; i < 100; i++)); do
    pactl set-default-sink show 2>/dev/null && pactl set-default-source show.monitor 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the null sink did not come" >&2
  return 1
}

qh_sink_kill9() {
  [ -n "$QH_SINK_PID" ] || return 0
  if [ "${QUIZHOST_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
    kill -9 -- "-$QH_SINK_PID" 2>/dev/null || true
  else
    kill -9 "$QH_SINK_PID" 2>/dev/null || true
  fi
  wait "$QH_SINK_PID" 2>/dev/null || true
  QH_SINK_PID=
}

qh_record_start() {
  local tones=$1 wav=$2
  rm -f "$wav.fifo"
  mkfifo "$wav.fifo"
  "$tones" record "$wav" <"$wav.fifo" &
  QH_RECORD_PID=$!
  parec --device=show.monitor --raw --latency-msec=10 --rate=48000 --channels=1 --format=s16le >"$wav.fifo" &
  QH_PAREC_PID=$!
}

qh_record_stop() {
  [ -n "$QH_RECORD_PID" ] || return 0
  kill -INT "$QH_PAREC_PID" 2>/dev/null || true
  wait "$QH_PAREC_PID" 2>/dev/null || true
  wait "$QH_RECORD_PID" 2>/dev/null || true
  QH_RECORD_PID=
  QH_PAREC_PID=
}

qh_sink_stop() {
  qh_record_stop
  if [ -n "$QH_SINK_PID" ]; then
    if [ "${QUIZHOST_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
      kill -- "-$QH_SINK_PID" 2>/dev/null || true
    fi
    kill "$QH_SINK_PID" 2>/dev/null || true
    wait "$QH_SINK_PID" 2>/dev/null || true
    QH_SINK_PID=
  fi
}

qh_show_sound() {
  local work=$1
  # shellcheck disable=SC2064 # the folder as it is named now
  trap "qh_sink_stop; rm -rf '$work'" EXIT
  if [ "${QUIZHOST_NO_SOUND_SERVER:-}" = 1 ]; then
    # A server nobody runs, rather than none named: a daemon of the user's own is not found either.
    export PULSE_SERVER=unix:$work/no-sound-server
  else
    qh_sink_start "$work/sound"
  fi
}
