#!/usr/bin/env bash
# What tests/isolated.sh promises the tests it runs, and the machine they run on: a
# command run through it finds none of its caller's display, bus, sound servers or SDL
# settings, writes its home, configuration, cache, runtime and temporary files into a
# scratch folder of its own that is gone afterwards, and leaves nothing running: what
# it left is killed and fails it, also when the wrapper itself is stopped.
#   check_isolation.sh SOURCE_DIR
set -u
ISOLATED=$1/tests/isolated.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
# True while PID runs (a process killed but not yet reaped is not running).
running() { ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }
# True when PID has stopped running within 5 s.
stops() {
  for _ in $(seq 1 50); do running "$1" || return 0; sleep 0.1; done
  return 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp"

# The caller: a desktop's session, as a developer's shell has it.
caller=(env HOME="$work/home" TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/home/.config"
  XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/run" DISPLAY=:0
  WAYLAND_DISPLAY=wayland-0 XAUTHORITY="$work/home/.Xauthority" PULSE_SERVER=unix:/run/user/1000/pulse/native
  PIPEWIRE_REMOTE=pipewire-0 DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus
  SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=pulseaudio bash "$ISOLATED")

# What the test sees, and what it writes where it is told to.
"${caller[@]}" bash -c '
  for name in HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR TMPDIR; do
    echo "$name=${!name}"
    mkdir -p "${!name}" && echo written >"${!name}/file"
  done
  echo "scratch=$(dirname "$HOME")"
  env | grep -E "^(DISPLAY|WAYLAND_DISPLAY|XAUTHORITY|PULSE_SERVER|PIPEWIRE_REMOTE|SDL_[A-Z_]*)=" | sed "s/^/leaked /"
  echo "bus=$DBUS_SESSION_BUS_ADDRESS"
  echo "pulse=$(cat "$PULSE_CLIENTCONFIG")"
' >"$work/seen" 2>&1 || fail "a command that succeeds failed: $(cat "$work/seen")"
grep '^leaked ' "$work/seen" && fail "the caller's display, sound servers or SDL settings reached the test"
grep -q '^bus=unix:path=/run/user/1000/bus$' "$work/seen" && fail "the caller's session bus reached the test"
grep -q '^pulse=autospawn = no$' "$work/seen" || fail "a PulseAudio client may start a server of its own: $(cat "$work/seen")"
scratch=$(sed -n 's/^scratch=//p' "$work/seen")
[ -n "$scratch" ] || fail "no scratch folder: $(cat "$work/seen")"
while IFS='=' read -r name value; do
  case $name in
    HOME | XDG_* | TMPDIR) case $value in
      "$scratch"/*) ;;
      *) fail "$name is $value, outside the test's scratch folder $scratch" ;;
    esac ;;
  esac
done <"$work/seen"
[ -z "$(find "$work/home" "$work/tmp" -mindepth 1)" ] || fail "the test wrote into its caller's home or temporary folder: $(find "$work/home" "$work/tmp" -mindepth 1)"
[ ! -e "$scratch" ] || fail "the scratch folder $scratch outlived the test"
echo "isolation: the test's home, configuration, cache, runtime and temporary folders are its own and gone after it"

# The test's exit status is the wrapper's.
for code in 0 3; do
  "${caller[@]}" bash -c "exit $code" >/dev/null 2>&1
  got=$?
  [ "$got" -eq "$code" ] || fail "a test that exits with $code made the wrapper exit with $got"
done

# A test that passes but leaves a process behind fails, and the process is gone.
"${caller[@]}" bash -c "sleep 300 & echo \$! >'$work/left.pid'" >"$work/left.out" 2>&1
got=$?
left=$(cat "$work/left.pid")
stops "$left" || { kill "$left"; fail "the process the test left (pid $left) is still running"; }
[ "$got" -ne 0 ] || fail "a test that left a process running passed"
grep -q 'left these running' "$work/left.out" || fail "the wrapper did not say what the test left: $(cat "$work/left.out")"
echo "isolation: a process the test leaves running is killed and fails the test"

# Stopped itself (ctest's timeout, Ctrl-C), the wrapper takes the test's processes along.
"${caller[@]}" bash -c "sleep 300 & echo \$! >'$work/held.pid'; wait" >/dev/null 2>&1 &
wrapper=$!
for _ in $(seq 1 50); do [ -s "$work/held.pid" ] && break; sleep 0.1; done
held=$(cat "$work/held.pid" 2>/dev/null)
[ -n "$held" ] || fail "the test did not start"
kill -TERM "$wrapper"
wait "$wrapper"
stops "$held" || { kill "$held"; fail "stopping the wrapper left the test's process (pid $held) running"; }
echo "isolation: stopping the wrapper stops what the test started"

# A wrapper killed outright (SIGKILL: ctest's timeout) cannot remove its folder; the
# next wrapper does, and never the folder of one that still runs.
"${caller[@]}" bash -c "echo \"\$HOME\" >'$work/killed.home'; sleep 300 & echo \$! >'$work/killed.pid'; wait" >/dev/null 2>&1 &
killed=$!
"${caller[@]}" bash -c "echo \"\$HOME\" >'$work/alive.home'; sleep 300 & echo \$! >'$work/alive.pid'; wait" >/dev/null 2>&1 &
alive=$!
for _ in $(seq 1 50); do [ -s "$work/killed.pid" ] && [ -s "$work/alive.pid" ] && break; sleep 0.1; done
killed_scratch=$(dirname "$(cat "$work/killed.home")") alive_scratch=$(dirname "$(cat "$work/alive.home")")
kill -KILL "$killed"
wait "$killed" 2>/dev/null
kill "$(cat "$work/killed.pid")"
[ -d "$killed_scratch" ] || fail "the killed wrapper's folder went before another wrapper ran"
"${caller[@]}" true || fail "a wrapper running true failed"
[ ! -e "$killed_scratch" ] || fail "the folder of a wrapper killed outright outlived the next wrapper"
[ -d "$alive_scratch" ] || fail "a wrapper removed the folder of a test still running"
kill -TERM "$alive"
wait "$alive"
stops "$(cat "$work/alive.pid")" || fail "the running test's process outlived its stopped wrapper"
echo "isolation: the folder of a wrapper killed outright goes with the next wrapper, a running test's stays"
