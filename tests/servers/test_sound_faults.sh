#!/usr/bin/env bash
# What a desktop's sound can do to a song mid-way, on real servers: the sink unloaded
# and a new one loaded (headphones pulled out and plugged in), the sink's PipeWire node
# destroyed, the game's own stream node destroyed, the session manager killed and
# started again, the server killed. The game's sound service must keep running, its
# clock never going backwards, and end cleanly: closeSound returns and the probe exits 0.
# Where nothing plays the song goes on by the silent clock, at 44,100 frames a second,
# to its end. When a sink plays again, the song goes on there in step with the clock
# (median within +-2 ms, 5th and 95th percentiles within +-5 ms, as the timing tests):
# every click from then on is heard on it. Before and after the fault, the probe tries
# to reach no server but the test's own.
#   test_sound_faults.sh TOOLS_DIR OUT CASE
#   CASE: pipewire_sink_replaced pipewire_node_destroyed pipewire_stream_destroyed
#         pulseaudio_sink_replaced pipewire_session_manager_restarted pipewire_killed
#         pulseaudio_killed
set -u
TOOLS=$1
OUT=$2/faults_$3
CASE=$3
SECONDS_LONG=12
. "$(dirname "$0")/servers.sh"
export SINK_RECORDER=$TOOLS/sink_recorder
mkdir -p "$OUT"
rm -f "$OUT"/*

case $CASE in
  pipewire_*) servers_start_pipewire ;;
  pulseaudio_*) servers_start_pulseaudio ;;
  *) servers_fail "no case $CASE" ;;
esac
# Every address the probe tries to reach is noted: after a fault, an output that went on
# to a server that is not the test's would go on playing there.
servers_traced "$OUT/probe.connects" "$TOOLS/click_probe" "$OUT/probe.log" $SECONDS_LONG >"$OUT/probe.out" 2>&1 &
PROBE=$!
SERVERS_PIDS="$PROBE $SERVERS_PIDS"
# Two seconds into the song by the game's own clock.
servers_wait 15 servers_probe_past "$OUT/probe.log" 88200 ||
  servers_fail "the song did not start: $(cat "$OUT/probe.out")"
kill -0 "$PROBE" 2>/dev/null || servers_fail "the probe had ended before the fault: $(cat "$OUT/probe.out")"

case $CASE in
  *_sink_replaced) servers_replace_sink ;;
  *_node_destroyed) servers_destroy_sink_node ;;
  *_stream_destroyed) servers_destroy_node plinkaroo ;;
  *_session_manager_restarted)
    servers_kill_session_manager
    sleep 1
    servers_start_session_manager ;;
  *_killed) servers_kill ;;
esac
# The probe's own clock at the fault: its last line then.
fault_at=$(servers_probe_now "$OUT/probe.log" | cut -d' ' -f1)
case $CASE in
  *_killed | *_session_manager_restarted) ;;
  *) servers_record_start "$OUT/new_sink" ;;
esac

# The probe gives up waiting at twice the song's length; it must be gone well before
# a ctest timeout, and with exit code 0.
for _ in $(seq 1 $(((2 * SECONDS_LONG + 10) * 10))); do kill -0 "$PROBE" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROBE" 2>/dev/null && servers_fail "the probe hung after the fault ($CASE)"
wait "$PROBE"
code=$?
cat "$OUT/probe.out"
[ "$code" -eq 0 ] || servers_fail "the probe exited with $code after the fault ($CASE)"
servers_reached_only_own "$OUT/probe.connects" "the probe"
awk 'NR > 1 && $2 < previous { print "backwards at line " NR ": " previous " -> " $2; bad = 1 } { previous = $2 } END { exit bad }' \
  "$OUT/probe.log" || servers_fail "the heard position went backwards ($CASE)"
last=$(servers_probe_now "$OUT/probe.log" | cut -d' ' -f1)
[ "$last" -gt $((fault_at + 1000000000)) ] || servers_fail "the probe stopped asking for the position at the fault ($CASE)"
grep -q "the track ended" "$OUT/probe.out" || servers_fail "the song did not go on to its end ($CASE)"
case $CASE in
  *_session_manager_restarted)
    # WirePlumber 0.4.13, started again, stops the stream that outlived the one before
    # it some seconds later, and links no new one: the song went on to its end above,
    # partly silent, the loss coming at no set time.
    ;;
  *_killed)
    # Nothing to play on, the server gone: over the last 3 s of the track the silent
    # clock runs at 44,100 frames a second of the steady clock, to 0.5%.
    awk -v from=$((last - 3000000000)) '$1 >= from { if (!t0) { t0 = $1; p0 = $2 } t1 = $1; p1 = $2 }
      END { rate = (p1 - p0) / ((t1 - t0) / 1e9); printf "the last %.1f s at %.1f frames a second\n", (t1 - t0) / 1e9, rate
            exit !(t1 - t0 > 2.9e9 && rate > 44100 * 0.995 && rate < 44100 * 1.005) }' "$OUT/probe.log" ||
      servers_fail "the song did not go on at 44,100 frames a second with nothing to play on ($CASE)" ;;
  *)
    servers_record_stop
    # Every click from the recorder's first buffer on, half a second aside for the
    # move, must be heard on the new sink, in step: the stream moved there, or a new one
    # plays there.
    first=$(head -n 1 "$OUT/new_sink.times" | cut -d' ' -f2)
    back_at=$(awk -v t="$first" '$1 >= t { print $2; exit }' "$OUT/probe.log")
    [ -n "$back_at" ] || servers_fail "the probe had ended before the new sink was recorded ($CASE)"
    expected=$(((SECONDS_LONG * 44100 - back_at - 22050) / 8820))
    note_clicks="$expected clicks expected on the new sink"
    echo "$note_clicks"
    "$TOOLS/lag_check" "$OUT/new_sink" --probe "$OUT/probe.log" --min-clicks "$expected" --median 2 --spread 5 ||
      servers_fail "the song was not heard on the new sink in step with the clock ($CASE)" ;;
esac
echo "servers sound faults $CASE: ok"
