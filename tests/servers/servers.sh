# Real sound servers for the tests: a PipeWire (with WirePlumber and pipewire-pulse) or
# a PulseAudio, each on a null sink named plk_null, in a runtime folder of its own so
# that nothing of the desktop it runs on (its servers, its configuration, its session
# bus) is seen by the server or by the programs the test starts beside it.
# Source it, then:
#   servers_start_pipewire [QUANTUM]   PipeWire; QUANTUM forces the graph's quantum
#   servers_start_pulseaudio           PulseAudio with its own configuration
#   servers_replace_sink               the null sink unloaded and a new one loaded
#   servers_destroy_sink_node          PipeWire: the sink's node destroyed
#   servers_kill                       the server killed (SIGKILL) under its clients
#   servers_stop                       everything started stopped (also from a trap)
# After a start, XDG_RUNTIME_DIR, PULSE_SERVER and the rest are exported for the
# clients, and SDL_AUDIODRIVER is unset: a game started now picks its own output. Each
# start installs an EXIT trap that stops them (then runs the command in SERVERS_ON_EXIT),
# so a failing test leaves nothing behind.

SERVERS_PIDS=""
SERVERS_DIR=""
SERVERS_KIND=""

servers_fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to SECONDS (tenths) for COMMAND to succeed.
servers_wait() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 20; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

# A fresh runtime folder with home, configuration and state inside it; a private
# session bus in it (WirePlumber and pipewire-pulse use one when it is there, and no
# server of the test may reach the desktop's).
servers_prepare() {
  servers_stop
  SERVERS_DIR=$(mktemp -d -t plk-servers.XXXXXX) || servers_fail "no runtime folder"
  chmod 700 "$SERVERS_DIR"
  export XDG_RUNTIME_DIR="$SERVERS_DIR"
  export HOME="$SERVERS_DIR/home"
  export XDG_CONFIG_HOME="$SERVERS_DIR/config"
  export XDG_STATE_HOME="$SERVERS_DIR/state"
  export XDG_DATA_HOME="$SERVERS_DIR/data"
  export XDG_CACHE_HOME="$SERVERS_DIR/cache"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$SERVERS_DIR/pulse"
  unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PULSE_SINK PULSE_SOURCE SDL_AUDIODRIVER SDL_AUDIO_DRIVER
  # Every client reaches the test's PipeWire by its path alone: named by its socket's
  # name, a client that finds no server there goes on to the machine's own place for
  # one (/run/pipewire), where a server of the system or of anyone else may answer.
  # With no PipeWire started, the path leads nowhere.
  export PIPEWIRE_REMOTE="$SERVERS_DIR/pipewire-0"
  # Clients never start a server of their own.
  printf 'autospawn = no\n' >"$SERVERS_DIR/client.conf"
  export PULSE_CLIENTCONFIG="$SERVERS_DIR/client.conf"
  export PULSE_RUNTIME_PATH="$SERVERS_DIR/pulse"
  export PULSE_SERVER="unix:$SERVERS_DIR/pulse/native"
  dbus-daemon --session --address="unix:path=$SERVERS_DIR/bus" --nofork --nopidfile \
    >"$SERVERS_DIR/dbus.log" 2>&1 &
  SERVERS_PIDS="$!"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$SERVERS_DIR/bus"
  servers_wait 5 test -S "$SERVERS_DIR/bus" || servers_fail "no private session bus"
  trap servers_on_exit EXIT
}

# The EXIT trap: the servers first, then the caller's own clean-up (SERVERS_ON_EXIT,
# e.g. the X server's, which may wait for every child left).
servers_on_exit() {
  servers_stop
  [ -n "${SERVERS_ON_EXIT:-}" ] && $SERVERS_ON_EXIT
  return 0
}

# Starts PROGRAM with its log in the runtime folder; its pid joins the list.
servers_spawn() {
  local name=$1
  shift
  "$@" >"$SERVERS_DIR/$name.log" 2>&1 &
  SERVERS_PIDS="$! $SERVERS_PIDS"
  eval "SERVERS_PID_$name=$!"
}

# True when the default sink is the null sink and its monitor answers.
servers_sink_ready() {
  pactl info 2>/dev/null | grep -q '^Default Sink: plk_null$' &&
    pactl list short sources 2>/dev/null | grep -q 'plk_null\.monitor'
}

servers_start_pipewire() {
  local quantum=${1:-}
  need_server_tools pipewire wireplumber pipewire-pulse pw-cli pw-metadata pactl dbus-daemon
  servers_prepare
  SERVERS_KIND=pipewire
  # No device of the machine: the null sink is the only sink there is.
  mkdir -p "$XDG_CONFIG_HOME/wireplumber/main.lua.d" "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
  printf 'alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n' \
    >"$XDG_CONFIG_HOME/wireplumber/main.lua.d/90-plk-no-devices.lua"
  printf 'bluez_monitor.enabled = false\n' >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/90-plk-no-devices.lua"
  servers_spawn pipewire pipewire
  servers_wait 10 test -S "$SERVERS_DIR/pipewire-0" || servers_fail "PipeWire did not start: $(tail -n 3 "$SERVERS_DIR/pipewire.log")"
  servers_spawn wireplumber wireplumber
  servers_spawn pipewire_pulse pipewire-pulse
  servers_wait 10 pactl info || servers_fail "pipewire-pulse did not answer: $(tail -n 3 "$SERVERS_DIR/pipewire_pulse.log")"
  pactl load-module module-null-sink sink_name=plk_null >"$SERVERS_DIR/sink.module" ||
    servers_fail "no null sink"
  servers_wait 10 servers_sink_ready || servers_fail "the null sink did not become the default sink"
  if [ -n "$quantum" ]; then
    pw-metadata -n settings 0 clock.force-quantum "$quantum" >/dev/null ||
      servers_fail "the quantum could not be forced to $quantum"
  fi
}

servers_start_pulseaudio() {
  need_server_tools pulseaudio pactl dbus-daemon
  servers_prepare
  SERVERS_KIND=pulseaudio
  cat >"$SERVERS_DIR/default.pa" <<EOF
load-module module-native-protocol-unix socket=$SERVERS_DIR/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=plk_null
set-default-sink plk_null
EOF
  # -n: no system configuration; it never exits by itself, and never on idle.
  servers_spawn pulseaudio pulseaudio -n -F "$SERVERS_DIR/default.pa" --daemonize=no \
    --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=stderr
  servers_wait 10 servers_sink_ready || servers_fail "PulseAudio did not start: $(tail -n 3 "$SERVERS_DIR/pulseaudio.log")"
  pactl list short modules | awk '/module-null-sink/ { print $1; exit }' >"$SERVERS_DIR/sink.module"
}

need_server_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || servers_fail "$tool is missing (scripts/install-deps.sh test installs it)"
  done
}

# The null sink unloaded, then after a moment a new one with the same name loaded: what
# a player sees when the headphones are pulled out and plugged in again.
servers_replace_sink() {
  local gone=${1:-0.5}
  pactl unload-module "$(cat "$SERVERS_DIR/sink.module")" || servers_fail "the sink could not be unloaded"
  servers_wait 5 sh -c '! pactl list short sinks | grep -q plk_null' || servers_fail "the sink did not go"
  sleep "$gone"
  if [ "$SERVERS_KIND" = pulseaudio ]; then
    pactl load-module module-null-sink sink_name=plk_null >"$SERVERS_DIR/sink.module" || servers_fail "no new sink"
    pactl set-default-sink plk_null
  else
    pactl load-module module-null-sink sink_name=plk_null >"$SERVERS_DIR/sink.module" || servers_fail "no new sink"
  fi
  servers_wait 10 servers_sink_ready || servers_fail "the new sink did not become the default sink"
}

# PipeWire only: the sink's node destroyed through PipeWire itself, then a new sink.
servers_destroy_sink_node() {
  local id
  id=$(pw-cli ls Node 2>/dev/null | awk '/^[[:space:]]*id [0-9]+,/ { gsub(",", "", $2); id = $2 }
    /node.name = "plk_null"/ { print id; exit }')
  [ -n "$id" ] || servers_fail "no node of the null sink"
  pw-cli destroy "$id" >/dev/null 2>&1 || servers_fail "node $id could not be destroyed"
  servers_wait 5 sh -c '! pactl list short sinks | grep -q plk_null' || servers_fail "the node did not go"
  pactl load-module module-null-sink sink_name=plk_null >"$SERVERS_DIR/sink.module" || servers_fail "no new sink"
  servers_wait 10 servers_sink_ready || servers_fail "the new sink did not become the default sink"
}

# The sound server dies under its clients (the session bus stays).
servers_kill() {
  local pid
  case $SERVERS_KIND in
    pipewire) for pid in $SERVERS_PID_pipewire_pulse $SERVERS_PID_wireplumber $SERVERS_PID_pipewire; do kill -9 "$pid" 2>/dev/null; done
      wait $SERVERS_PID_pipewire_pulse $SERVERS_PID_wireplumber $SERVERS_PID_pipewire 2>/dev/null ;;
    pulseaudio) kill -9 "$SERVERS_PID_pulseaudio" 2>/dev/null; wait "$SERVERS_PID_pulseaudio" 2>/dev/null ;;
  esac
  return 0
}

# Stops every process started here, newest first, each by its own pid; waits for them
# and removes the runtime folder. Safe to call twice.
servers_stop() {
  local pid
  for pid in $SERVERS_PIDS; do kill "$pid" 2>/dev/null; done
  for pid in $SERVERS_PIDS; do
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  SERVERS_PIDS=""
  [ -n "$SERVERS_DIR" ] && [ -d "$SERVERS_DIR" ] && rm -rf "$SERVERS_DIR"
  SERVERS_DIR=""
  return 0
}

# Starts the recorder of the null sink's monitor (the program in SINK_RECORDER) on the
# running server, writing PREFIX.raw and PREFIX.times, and waits for its first buffer.
servers_record_start() {
  local prefix=$1 kind=$SERVERS_KIND
  [ "$kind" = pulseaudio ] && kind=pulse
  rm -f "$prefix".raw "$prefix".times "$prefix".marks
  "$SINK_RECORDER" "$kind" "$prefix" ${2:-} 2>"$prefix.log" &
  SERVERS_RECORDER_PID=$!
  SERVERS_PIDS="$SERVERS_RECORDER_PID $SERVERS_PIDS"
  servers_wait 10 test -s "$prefix.times" || servers_fail "the recorder recorded nothing: $(tail -n 2 "$prefix.log")"
}

# Stops the recorder and waits until it has written everything.
servers_record_stop() {
  kill "$SERVERS_RECORDER_PID" 2>/dev/null
  wait "$SERVERS_RECORDER_PID" 2>/dev/null
  return 0
}

# Runs PROGRAM ARGUMENTS... with every address it tries to connect() to noted in FILE
# (tests/servers/connect_log.cpp, preloaded from the tools folder TOOLS). It replaces
# the shell it runs in: start it in the background (servers_traced FILE PROGRAM... &),
# and $! is the program itself, which can be waited for and ended.
servers_traced() {
  local file=$1 preload=$TOOLS/libconnect_log.so
  shift
  [ -f "$preload" ] || servers_fail "$preload was not built"
  : >"$file"
  # A sanitized program wants its runtime first among the libraries; the note-taker
  # takes no memory of its own, so that order does not matter here.
  LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}" PLK_CONNECT_LOG="$file" \
    ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" exec "$@"
}

# Fails unless every address a program traced into FILE tried to reach is the test's
# own: a socket in the servers' runtime folder, the test's X server (SOCKET, e.g.
# /tmp/.X11-unix/X5, also in the abstract namespace), or the machine's system bus and
# name service, which any program may ask. A try on anything else (the machine's
# PipeWire place, a desktop's runtime folder, another display, a TCP port) would have
# reached whatever answers there: WHAT names the program in the failure.
servers_reached_only_own() {
  local file=$1 what=$2 x_socket=${3:-} foreign
  [ -s "$file" ] || servers_fail "no connection of $what was noted ($file is empty)"
  foreign=$(sort -u "$file" | while read -r family address; do
    case $family in
      unix) case ${address#@} in
        "$SERVERS_DIR"/* | /run/dbus/system_bus_socket | /var/run/dbus/system_bus_socket | /run/nscd/socket | /var/run/nscd/socket) continue ;;
        "$x_socket") [ -n "$x_socket" ] && continue ;;
      esac ;;
      family) [ "$address" = 16 ] && continue ;;  # netlink: the kernel's own
    esac
    echo "$family $address"
  done)
  [ -z "$foreign" ] || servers_fail "$what tried to reach what is not the test's own:
$foreign"
  return 0
}

# The last whole line of the probe's log LOG ("MONOTONIC_NS POSITION"); false while it
# has none. The probe may be half-way through writing the next line, and a line cut
# short reads as an earlier time or a smaller position.
servers_probe_now() {
  local chunk
  chunk=$(tail -c 256 "$1" 2>/dev/null; echo .)
  chunk=${chunk%.}
  [[ $chunk == *$'\n'* ]] || return 1
  chunk=${chunk%$'\n'*}
  echo "${chunk##*$'\n'}"
}

# True when the probe's log LOG says the song is past FRAME.
servers_probe_past() {
  local line
  line=$(servers_probe_now "$1") || return 1
  [ "${line#* }" -gt "$2" ]
}

# True when the last half second of the recording PREFIX.raw holds sound.
servers_sound_recorded() {
  [ -s "$1.raw" ] && tail -c 88200 "$1.raw" | od -An -v -tf4 |
    awk '{ for (i = 1; i <= NF; i++) if ($i > 0.01 || $i < -0.01) { found = 1; exit } } END { exit !found }'
}

# --- sound that does not play: no session manager, one restarted, a server that hangs ---
#   servers_start_pipewire_alone       PipeWire and pipewire-pulse with the null sink and
#                                      no session manager: nothing links a stream
#   servers_start_session_manager      WirePlumber (again), until the null sink is the default
#   servers_kill_session_manager       WirePlumber killed (SIGKILL); its links go with it
#   servers_destroy_node NAME          PipeWire: the node of that name destroyed
#   servers_hold / servers_release     every server stopped where it stands (SIGSTOP) / let go
#   servers_start_silent KIND...       the socket of each server KIND (pipewire,
#                                      pulseaudio) accepts and never answers
#                                      (SILENT_SOCKET names the tool); no other server

servers_start_pipewire_alone() {
  need_server_tools pipewire pipewire-pulse pactl dbus-daemon
  servers_prepare
  SERVERS_KIND=pipewire
  servers_spawn pipewire pipewire
  servers_wait 10 test -S "$SERVERS_DIR/pipewire-0" || servers_fail "PipeWire did not start: $(tail -n 3 "$SERVERS_DIR/pipewire.log")"
  servers_spawn pipewire_pulse pipewire-pulse
  servers_wait 10 pactl info || servers_fail "pipewire-pulse did not answer: $(tail -n 3 "$SERVERS_DIR/pipewire_pulse.log")"
  pactl load-module module-null-sink sink_name=plk_null >"$SERVERS_DIR/sink.module" ||
    servers_fail "no null sink"
  servers_wait 10 sh -c 'pactl list short sinks | grep -q plk_null' || servers_fail "the null sink did not come"
}

servers_start_session_manager() {
  mkdir -p "$XDG_CONFIG_HOME/wireplumber/main.lua.d" "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
  printf 'alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n' \
    >"$XDG_CONFIG_HOME/wireplumber/main.lua.d/90-plk-no-devices.lua"
  printf 'bluez_monitor.enabled = false\n' >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/90-plk-no-devices.lua"
  servers_spawn wireplumber wireplumber
  servers_wait 10 servers_sink_ready || servers_fail "the session manager did not make the null sink the default"
}

servers_kill_session_manager() {
  kill -9 "$SERVERS_PID_wireplumber" 2>/dev/null
  wait "$SERVERS_PID_wireplumber" 2>/dev/null
  return 0
}

servers_destroy_node() {
  local id
  id=$(pw-cli ls Node 2>/dev/null | awk -v name="node.name = \"$1\"" '/^[[:space:]]*id [0-9]+,/ { gsub(",", "", $2); id = $2 }
    index($0, name) { print id; exit }')
  [ -n "$id" ] || servers_fail "no node named $1"
  pw-cli destroy "$id" >/dev/null 2>&1 || servers_fail "node $id ($1) could not be destroyed"
}

# The processes of the running server (not the session bus, not the recorder).
servers_server_pids() {
  case $SERVERS_KIND in
    pipewire) echo "${SERVERS_PID_pipewire:-} ${SERVERS_PID_wireplumber:-} ${SERVERS_PID_pipewire_pulse:-}" ;;
    pulseaudio) echo "${SERVERS_PID_pulseaudio:-}" ;;
  esac
}

servers_hold() {
  local pid
  for pid in $(servers_server_pids); do kill -STOP "$pid" 2>/dev/null; done
  return 0
}

servers_release() {
  local pid
  for pid in $(servers_server_pids); do kill -CONT "$pid" 2>/dev/null; done
  return 0
}

servers_start_silent() {
  local kind socket
  [ -x "${SILENT_SOCKET:-}" ] || servers_fail "no silent_socket tool (SILENT_SOCKET)"
  servers_prepare
  SERVERS_KIND=silent
  for kind in "$@"; do
    case $kind in
      pipewire) socket=$SERVERS_DIR/pipewire-0 ;;
      pulseaudio) socket=$SERVERS_DIR/pulse/native ;;
      *) servers_fail "no silent server of kind $kind" ;;
    esac
    servers_spawn "silent_$kind" "$SILENT_SOCKET" "$socket"
    servers_wait 5 test -S "$socket" || servers_fail "the silent socket did not come: $(cat "$SERVERS_DIR/silent_$kind.log")"
  done
}
