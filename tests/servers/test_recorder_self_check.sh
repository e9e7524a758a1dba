#!/usr/bin/env bash
# The recorder the timing tests trust: it plays clicks into the sink itself and times
# each by the server's account of the playback side, while its capture side times them
# as they arrive on the monitor. The two accounts must agree within a quarter of a
# millisecond (median) and half a millisecond (5th to 95th percentile), on every server.
#   test_recorder_self_check.sh TOOLS_DIR OUT pipewire|pulseaudio|pipewire_quantum_1024
set -u
TOOLS=$1
OUT=$2/recorder_$3
CASE=$3
. "$(dirname "$0")/servers.sh"
export SINK_RECORDER=$TOOLS/sink_recorder
mkdir -p "$OUT"
rm -f "$OUT"/*

case $CASE in
  pipewire) servers_start_pipewire ;;
  pipewire_quantum_1024) servers_start_pipewire 1024 ;;
  pulseaudio) servers_start_pulseaudio ;;
  *) servers_fail "no case $CASE" ;;
esac
servers_record_start "$OUT/self" --self-check
# Twenty clicks a quarter second apart.
servers_wait 10 sh -c "[ \$(wc -l <'$OUT/self.marks') -ge 20 ]" || servers_fail "the recorder played no clicks"
servers_record_stop
"$TOOLS/lag_check" "$OUT/self" --marks "$OUT/self.marks" --median 0.25 --spread 0.5 --min-clicks 15 ||
  servers_fail "the recorder's two accounts of the sink disagree on $CASE"
echo "servers recorder self-check $CASE: ok"
