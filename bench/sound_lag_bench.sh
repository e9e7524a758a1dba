#!/usr/bin/env bash
# How far the game's heard clock is from what the listener hears, per sound output: on
# sound servers of its own (tests/servers/servers.sh), the game's sound service plays a
# click track (tests/servers/click_probe.cpp) while a recorder timed by the server
# notes when each click reached the null sink (tests/servers/sink_recorder.cpp). Per
# path it prints the lag, heard at the sink minus the clock (median, 5th to 95th
# percentile), the clock's jitter (rms distance from its straight line) and its rate,
# and how long after playSound the track's first frame is heard (by that clock: the
# output has played silence for 3 s before, as it does on the title screen).
# Prints figures; never fails on them.
#   bench/sound_lag_bench.sh [BUILD_DIR] [SECONDS]
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-15}
tools=$build/tests
for tool in sink_recorder click_probe lag_check; do
  [ -x "$tools/$tool" ] || { echo "sound lag: $tool is not built (configure with -DBUILD_TESTING=ON)"; exit 0; }
done
. "$top/tests/servers/servers.sh"
export SINK_RECORDER=$tools/sink_recorder
out=$(mktemp -d)

# One path: NAME, the server's start, and SDL_AUDIODRIVER (empty: the game chooses).
measure() {
  local name=$1 start=$2 driver=$3 figures probe
  if ! $start >/dev/null 2>&1; then
    echo "$name: the server did not start"
    return
  fi
  servers_record_start "$out/sink" >/dev/null 2>&1
  if [ -n "$driver" ]; then
    probe=$(SDL_AUDIODRIVER=$driver "$tools/click_probe" "$out/probe.log" "$seconds" 3 2>/dev/null)
  else
    probe=$("$tools/click_probe" "$out/probe.log" "$seconds" 3 2>/dev/null)
  fi
  servers_record_stop
  figures=$("$tools/lag_check" "$out/sink" --probe "$out/probe.log" --min-clicks 1)
  servers_stop
  printf '%s: %s; %s; %s\n' "$name" \
    "$(grep -m1 '^lag' <<<"$figures" | sed 's/^lag ([^)]*): //')" \
    "$(grep -m1 '^clock' <<<"$figures" | sed 's/^clock: //')" \
    "$(grep -m1 'first frame heard' <<<"$probe" | sed 's/^click_probe: the track.s //; s/, by the clock//')"
}

start_pipewire() { servers_start_pipewire; }
start_pipewire_1024() { servers_start_pipewire 1024; }
start_pulseaudio() { servers_start_pulseaudio; }

echo "sound lag: heard at the null sink minus the game's heard clock, $seconds s of clicks a path"
measure "PipeWire, the game's choice" start_pipewire ""
measure "PipeWire at quantum 1024, the game's choice" start_pipewire_1024 ""
measure "PulseAudio, the game's choice" start_pulseaudio ""
measure "PulseAudio through SDL's pulse driver" start_pulseaudio pulseaudio
rm -rf "$out"
