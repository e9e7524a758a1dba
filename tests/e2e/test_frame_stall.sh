#!/usr/bin/env bash
# The game loop blocked for a second, twice, in the chart's first beats, with a press
# on every beat: the steps in between are skipped without a miss, a window left open
# is closed as one miss, and the beat clock keeps to the audio written (no drift).
set -u
GAME=$1
OUT=$2/frame_stall
SONG_CHECK=$3
DRIVER=$(dirname "$SONG_CHECK")/fault_driver
mkdir -p "$OUT"
rm -f "$OUT"/*.raw
. "$(dirname "$0")/xsession.sh"
need Xvfb
[ -x "$DRIVER" ] || fail "no fault_driver beside song_check"
trap cleanup EXIT
sanitizer_options "$DRIVER"

start_x 1024 768
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/audio.raw" "$DRIVER" stall "$OUT/audio.raw" >"$OUT/driver.log" 2>&1 &
GAME_PID=$!
wait_for_end 120 "the stalls"
cat "$OUT/driver.log"
no_sanitizer_report "$OUT/driver.log"
[ "$GAME_CODE" -eq 0 ] || fail "the fault driver's checks failed (exit code $GAME_CODE)"
echo "e2e frame stall: ok"
