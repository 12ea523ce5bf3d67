# Sourced by scripts/test, scripts/demo and scripts/bench: a private Wine
# prefix (headless, null graphics driver, no crash debugger) and private
# PulseAudio daemons whose null sinks are the sound cards (MELVOX_SOUNDCARD_COUNT,
# 1 unless asked; card 0 is the one PULSE_SERVER names). harness_start sets it
# all up or fails at once saying why; harness_stop ends everything it began.
# One run per build folder at a time: harness_start takes a lock on it.

_harness_pids=()
_harness_card_pids=() # each card's sound server
_harness_lock_fd=

# What makes a prefix: when this or the Wine version changes, it is made anew.
_HARNESS_PREFIX_RECIPE="4: null graphics, empty AeDebug debugger, no Mono/Gecko"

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
  # How many sound cards (servers) to start; scripts/test asks for several.
  : "${MELVOX_SOUNDCARD_COUNT:=1}"
  HARNESS_LOG="$MELVOX_BUILD/harness.log"
}

# Says what failed, shows the end of the log, undoes what was started.
_harness_fail() {
  echo "harness: $1" >&2
  if [ -s "$HARNESS_LOG" ]; then
    echo "harness: the last lines of $HARNESS_LOG:" >&2
    tail -n 15 "$HARNESS_LOG" | sed 's/^/  | /' >&2
  fi
  harness_stop
  return 1
}

_harness_lock() {
  exec {_harness_lock_fd}<>"$MELVOX_BUILD/harness.lock"
  if ! flock -n "$_harness_lock_fd"; then
    local holder
    holder=$(cat "$MELVOX_BUILD/harness.lock" 2>/dev/null)
    exec {_harness_lock_fd}>&-
    _harness_lock_fd=
    echo "harness: another run is using $MELVOX_BUILD (${holder:-pid unknown}): its Wine prefix and" \
         "sound server are not shared. Wait for it, or set MELVOX_BUILD to another folder." >&2
    return 1
  fi
  echo "pid $$, started $(date '+%F %T')" >"$MELVOX_BUILD/harness.lock"
}

# tmpfs mounts a test left below the build folder when its process died.
_harness_unmount_leftovers() {
  local dir
  awk -v root="$MELVOX_BUILD/" '$3 == "tmpfs" && index($2, root) == 1 { print $2 }' /proc/mounts |
    sort -r | while read -r dir; do
      dir=$(printf '%b' "$dir") # /proc/mounts writes a space as \040
      echo "harness: unmounting $dir, left by an earlier run" >>"$HARNESS_LOG"
      umount "$dir" >>"$HARNESS_LOG" 2>&1 || umount -l "$dir" >>"$HARNESS_LOG" 2>&1 || true
    done
}

_harness_prefix_stamp() {
  echo "$_HARNESS_PREFIX_RECIPE; $(wine --version 2>/dev/null)"
}

harness_prefix() {
  local stamp
  stamp=$(_harness_prefix_stamp)
  if [ -f "$WINEPREFIX/.melvox-ready" ] && [ "$(cat "$WINEPREFIX/.melvox-ready")" = "$stamp" ]; then
    return 0
  fi
  [ -d "$WINEPREFIX" ] && echo "harness: making the Wine prefix anew ($stamp)" >&2
  rm -rf "$WINEPREFIX"
  # Keep Wine from looking for its Mono and Gecko add-ons: nothing may wait
  # for a dialog here.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >>"$HARNESS_LOG" 2>&1 ||
    { _harness_fail "wineboot could not make the prefix $WINEPREFIX"; return 1; }
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >>"$HARNESS_LOG" 2>&1 ||
    { _harness_fail "could not select Wine's null graphics driver"; return 1; }
  # No crash debugger: headless, winedbg --auto holds a crashed process until
  # ctest's time-out and stays behind. An empty command, not a missing value
  # (Wine then falls back to winedbg): a crash ends the process at once with
  # its exception code.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f \
    </dev/null >>"$HARNESS_LOG" 2>&1 || { _harness_fail "could not clear the crash debugger"; return 1; }
  # A process started while the first desktop still comes up may get no
  # display driver: let that first server go before any test runs.
  wineserver -k || true
  wineserver -w || true
  if ! grep -qx '"Debugger"=""' "$WINEPREFIX/system.reg"; then
    _harness_fail "the prefix still names a crash debugger (AeDebug)"
    return 1
  fi
  echo "$stamp" >"$WINEPREFIX/.melvox-ready"
}

# Every run starts from the same prefix state: what an earlier (or an
# interrupted) run left in Temp or in the suite's folders is gone.
_harness_clean_prefix() {
  local c="$WINEPREFIX/drive_c" user
  for user in "$c"/users/*/; do
    [ -L "${user%/}" ] && continue
    rm -rf "${user}Temp" "${user}AppData/Local/Temp" "${user}AppData/Roaming/Korvane Systems" \
           "${user}AppData/Local/Korvane Systems"
    mkdir -p "${user}Temp"
  done
  rm -rf "$c/ProgramData/Korvane Systems" "$c/windows/temp"
  mkdir -p "$c/windows/temp"
}

# Card 0 is the one PULSE_SERVER names (demo, bench, a program run by
# hand); the others are for parallel sound cases.
_harness_card_runtime() {
  if [ "$1" -eq 0 ]; then echo "$PULSE_RUNTIME_PATH"; else echo "$XDG_RUNTIME_DIR/card$1"; fi
}

# ctest's resource spec: one slot per card, so a card serves one case at a time.
_harness_resource_spec() {
  local card sep=
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"soundcard": ['
  for card in $(seq 0 $((MELVOX_SOUNDCARD_COUNT - 1))); do
    printf '%s{"id": "card%d", "slots": 1}' "$sep" "$card"
    sep=', '
  done
  printf ']}]}\n'
}

# A sound card: its own PulseAudio daemon with one null sink, whose monitor
# is the default source, and a silent stream into it all the time, because
# the monitor delivers data only while something plays.
_harness_soundcard() {
  local runtime
  runtime=$(_harness_card_runtime "$1")
  mkdir -p "$runtime" && chmod 700 "$runtime" || return 1
  rm -f "$runtime/native" "$runtime/pid"
  local PULSE_RUNTIME_PATH=$runtime PULSE_SERVER="unix:$runtime/native"
  export PULSE_RUNTIME_PATH PULSE_SERVER
  _harness_daemon pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L module-native-protocol-unix -L "module-null-sink sink_name=$MELVOX_SINK"
  local pulse=${_harness_pids[-1]} up=
  _harness_card_pids[$1]=$pulse
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && { up=1; break; }
    kill -0 "$pulse" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$up" ] || { _harness_fail "sound card $1: the sound server (pulseaudio) did not start"; return 1; }
  pactl list short sinks 2>>"$HARNESS_LOG" | grep -qw "$MELVOX_SINK" ||
    { _harness_fail "sound card $1: the sound server has no sink $MELVOX_SINK"; return 1; }
  pactl set-default-source "$MELVOX_SINK.monitor" >>"$HARNESS_LOG" 2>&1 ||
    { _harness_fail "sound card $1: the sink's monitor cannot be the default source"; return 1; }
  _harness_daemon pacat --playback -d "$MELVOX_SINK" /dev/zero
  local stream=${_harness_pids[-1]}
  up=
  for _ in $(seq 50); do
    kill -0 "$stream" 2>/dev/null || break
    pactl list short sink-inputs 2>/dev/null | grep -q . && { up=1; break; }
    sleep 0.1
  done
  [ -n "$up" ] || { _harness_fail "sound card $1: the silent stream into $MELVOX_SINK did not start"; return 1; }
}

# Starts a daemon away from our pipes and from the lock (it must not outlive
# the run holding it), noting its pid for a run after an interrupted one.
_harness_daemon() {
  "$@" </dev/null >>"$HARNESS_LOG" 2>&1 {_harness_lock_fd}>&- &
  _harness_pids+=($!)
  echo "$! $1" >>"$XDG_RUNTIME_DIR/harness.pids"
}

# Daemons a run that was killed outright left behind (we hold the lock: no
# live run owns them). Only the pids it noted, still running what it started.
_harness_stop_leftovers() {
  local pid name
  [ -f "$XDG_RUNTIME_DIR/harness.pids" ] || return 0
  while read -r pid name; do
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ]; then
      echo "harness: stopping $name (pid $pid), left by an earlier run" >>"$HARNESS_LOG"
      kill "$pid" 2>/dev/null || true
    fi
  done <"$XDG_RUNTIME_DIR/harness.pids"
  rm -f "$XDG_RUNTIME_DIR/harness.pids"
}

harness_start() {
  harness_env
  mkdir -p "$MELVOX_BUILD" "$PULSE_RUNTIME_PATH" || return 1
  chmod 700 "$XDG_RUNTIME_DIR"
  _harness_lock || return 1
  : >"$HARNESS_LOG"
  # Whatever an interrupted run left running on this folder's prefix and socket.
  wineserver -k >/dev/null 2>&1 || true
  _harness_stop_leftovers
  _harness_unmount_leftovers
  harness_prefix || return 1
  _harness_clean_prefix

  local card cards=()
  for card in $(seq 0 $((MELVOX_SOUNDCARD_COUNT - 1))); do
    _harness_soundcard "$card" || return 1
    cards+=("$(_harness_card_runtime "$card")/native")
  done
  # scripts/wine-test points each sound case at the card ctest gave it.
  MELVOX_SOUNDCARDS=$(IFS=';'; echo "${cards[*]}")
  export MELVOX_SOUNDCARDS
  _harness_resource_spec >"$MELVOX_BUILD/soundcards.json"

  # Without a persistent server started away from our pipes, Wine's helper
  # processes inherit ctest's output pipe and ctest hangs.
  wineserver -p </dev/null >>"$HARNESS_LOG" 2>&1 {_harness_lock_fd}>&- ||
    { _harness_fail "wineserver did not start"; return 1; }
  wine wineboot </dev/null >>"$HARNESS_LOG" 2>&1 {_harness_lock_fd}>&- ||
    { _harness_fail "wineboot failed in $WINEPREFIX"; return 1; }
}

# The sound server of card N, for a run that kills it on purpose, and a new
# server (with its silent stream) in its place afterwards.
harness_sound_server_pid() { echo "${_harness_card_pids[$1]}"; }
harness_restart_soundcard() { _harness_soundcard "$1"; }

harness_stop() {
  # Only a run that holds the folder's lock owns its servers.
  [ -n "$_harness_lock_fd" ] || return 0
  harness_env
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  local p
  for p in "${_harness_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${_harness_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  _harness_pids=()
  _harness_card_pids=()
  rm -f "$XDG_RUNTIME_DIR/harness.pids"
  _harness_unmount_leftovers
  if [ -n "$_harness_lock_fd" ]; then
    exec {_harness_lock_fd}>&-
    _harness_lock_fd=
  fi
}
