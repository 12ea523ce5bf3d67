# Sourced by scripts/test and scripts/demo: a private Wine prefix (headless,
# null graphics driver) and a private PulseAudio daemon whose null sink is the
# sound card. harness_stop ends everything harness_start began.

_harness_pids=()

# Paths follow MELVOX_BUILD as it is when harness_start runs, so it may be
# set before or after sourcing this file.
harness_env() {
  : "${MELVOX_BUILD:=$PWD/build}"
  export MELVOX_BUILD
  export WINEPREFIX="$MELVOX_BUILD/wineprefix"
  export WINEARCH=win32
  export WINEDEBUG=-all
  export XDG_RUNTIME_DIR="$MELVOX_BUILD/run"
  export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  export MELVOX_SINK=melvox_sink
  HARNESS_LOG="$MELVOX_BUILD/harness.log"
}

harness_prefix() {
  [ -f "$WINEPREFIX/.melvox-ready" ] && return 0
  rm -rf "$WINEPREFIX"
  # Keep Wine from looking for its Mono and Gecko add-ons: nothing may wait
  # for a dialog here.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >>"$HARNESS_LOG" 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >>"$HARNESS_LOG" 2>&1
  # A process started while the first desktop still comes up may get no
  # display driver: let that first server go before any test runs.
  wineserver -k || true
  wineserver -w || true
  touch "$WINEPREFIX/.melvox-ready"
}

harness_start() {
  harness_env
  mkdir -p "$MELVOX_BUILD" "$PULSE_RUNTIME_PATH"
  chmod 700 "$XDG_RUNTIME_DIR"
  : >"$HARNESS_LOG"
  harness_prefix

  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L module-native-protocol-unix -L "module-null-sink sink_name=$MELVOX_SINK" \
    </dev/null >>"$HARNESS_LOG" 2>&1 &
  _harness_pids+=($!)
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-source "$MELVOX_SINK.monitor" >>"$HARNESS_LOG" 2>&1 || true
  # The monitor delivers only while something plays into the sink: keep a
  # silent stream running so recordings always receive buffers.
  pacat --playback -d "$MELVOX_SINK" </dev/zero >>"$HARNESS_LOG" 2>&1 &
  _harness_pids+=($!)

  # Without a persistent server started away from our pipes, Wine's helper
  # processes inherit ctest's output pipe and ctest hangs.
  wineserver -p </dev/null >>"$HARNESS_LOG" 2>&1
  wine wineboot </dev/null >>"$HARNESS_LOG" 2>&1
}

harness_stop() {
  harness_env
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  local p
  for p in "${_harness_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${_harness_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  _harness_pids=()
}
