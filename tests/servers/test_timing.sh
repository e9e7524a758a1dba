#!/usr/bin/env bash
# The beat the player hears is the beat the game's clock says is heard: the game's
# sound service plays a click track on a real sound server, a recorder timed by the
# server notes when each click reached the sink, and the two must agree: median within
# +-2 ms, 5th and 95th percentiles within +-5 ms. With the quantum forced to 1024 the
# clock must also run at 44,100 frames/s within 0.1%.
#   test_timing.sh TOOLS_DIR OUT pipewire|pulseaudio|pipewire_quantum_1024
set -u
TOOLS=$1
OUT=$2/timing_$3
CASE=$3
. "$(dirname "$0")/servers.sh"
export SINK_RECORDER=$TOOLS/sink_recorder
mkdir -p "$OUT"
rm -f "$OUT"/*

rate=""
case $CASE in
  pipewire) servers_start_pipewire ;;
  pipewire_quantum_1024) servers_start_pipewire 1024; rate="--rate-tolerance 0.001" ;;
  pulseaudio) servers_start_pulseaudio ;;
  *) servers_fail "no case $CASE" ;;
esac
# SDL_AUDIODRIVER is unset (servers.sh): the game picks its own output.
servers_record_start "$OUT/sink"
"$TOOLS/click_probe" "$OUT/probe.log" 20 >"$OUT/probe.out" 2>&1 || servers_fail "the probe failed: $(cat "$OUT/probe.out")"
servers_record_stop
cat "$OUT/probe.out"
# shellcheck disable=SC2086
"$TOOLS/lag_check" "$OUT/sink" --probe "$OUT/probe.log" --median 2 --spread 5 --min-clicks 90 $rate ||
  servers_fail "the game's clock is not what the $CASE server plays"
echo "servers timing $CASE: ok"
