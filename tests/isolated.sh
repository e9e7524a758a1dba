#!/usr/bin/env bash
# Runs one test in a world of its own, so that test runs side by side on one machine,
# and the desktop the tests are started from, never meet it:
# - a scratch folder made for this test holds its home, its configuration, cache,
#   data and state folders, its runtime folder and its temporary folder, and is
#   removed after it: nothing the test or the programs it starts write lands
#   anywhere else (an X server's socket and lock in the system's X folder aside);
# - none of the desktop's display, compositor, session bus, sound server or input
#   method is named to it, and none of the desktop's SDL settings steers it: the
#   test starts the X server and sound servers it needs and names them itself;
# - it runs in a session of its own, and whatever it started that is still running
#   when it ends is killed and fails the test: a server left behind would be met by
#   the next test, and would eat the processors the next one is timed on.
#   isolated.sh COMMAND [ARGUMENT...]
set -u
[ $# -ge 1 ] || { echo "usage: isolated.sh COMMAND [ARGUMENT...]" >&2; exit 2; }

# A wrapper killed outright (ctest's timeout sends SIGKILL) cannot remove its folder:
# the next one removes every folder whose wrapper is gone.
for owner in "${TMPDIR:-/tmp}"/plk-test.*/owner; do
  [ -O "$owner" ] || continue
  read -r pid <"$owner" 2>/dev/null && ! kill -0 "$pid" 2>/dev/null && rm -rf "${owner%/owner}"
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/plk-test.XXXXXX") || { echo "isolated.sh: no scratch folder" >&2; exit 1; }
chmod 700 "$scratch"
echo $$ >"$scratch/owner"
mkdir -p "$scratch/home" "$scratch/config" "$scratch/cache" "$scratch/data" "$scratch/state" \
  "$scratch/run" "$scratch/tmp"
chmod 700 "$scratch/run"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
export XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp"
# What would lead to the desktop's display, compositor, window manager or input method.
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK I3SOCK XDG_SESSION_TYPE \
  XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION XDG_SESSION_ID XDG_SEAT XDG_VTNR \
  XMODIFIERS GTK_IM_MODULE QT_IM_MODULE
# What would lead to the desktop's sound servers.
unset PULSE_SERVER PULSE_SINK PULSE_SOURCE PULSE_COOKIE PULSE_CLIENTCONFIG PULSE_RUNTIME_PATH \
  PULSE_STATE_PATH PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_CORE PIPEWIRE_NODE JACK_DEFAULT_SERVER
# SDL's settings are the test's to choose.
while IFS='=' read -r name _; do
  case $name in SDL_*) unset "$name" ;; esac
done < <(env)
# A session bus that refuses at once: with none named, libdbus would launch one (and
# keep it running past the test, its address written into the home); a test that needs
# a bus starts its own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/run/no-session-bus"
# A PulseAudio client never starts a server of its own.
printf 'autospawn = no\n' >"$scratch/config/pulse-client.conf"
export PULSE_CLIENTCONFIG="$scratch/config/pulse-client.conf"

# The test's own session: its process group is the test and everything it started.
setsid -w "$@" &
test_pid=$!
end_session() {
  kill -KILL -- "-$test_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap 'end_session; exit 143' TERM
trap 'end_session; exit 130' INT
wait "$test_pid"
status=$?

# What the test left running, given a moment to finish what it was told to (a server
# sent SIGTERM as the test ended); a zombie has finished, only its reaping is due.
left_running() { ps -o pid=,stat=,args= -s "$test_pid" 2>/dev/null | awk '$2 !~ /^Z/'; }
for _ in $(seq 1 30); do
  left=$(left_running)
  [ -z "$left" ] && break
  sleep 0.1
done
if [ -n "$left" ]; then
  echo "isolated.sh: the test left these running; killed:" >&2
  echo "$left" >&2
  [ "$status" -eq 0 ] && status=1
fi
end_session
exit "$status"
