#!/usr/bin/env bash
# The audio device goes away mid-song and comes back a second later (SDL's device
# events, through the backend's own close and reopen): the game plays on, the song
# waits while there is nothing to play it on, and the recordings of the two devices
# joined are the song from its first frame with no gap, jump or repeat.
set -u
GAME=$1
OUT=$2/audio_device_loss
SONG_CHECK=$3
ASSETS=$4
DRIVER=$(dirname "$SONG_CHECK")/fault_driver
mkdir -p "$OUT"
rm -f "$OUT"/*.raw
. "$(dirname "$0")/xsession.sh"
need Xvfb
[ -x "$DRIVER" ] || fail "no fault_driver beside song_check"
trap cleanup EXIT
sanitizer_options "$DRIVER"

start_x 1024 768
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/before.raw" "$DRIVER" device-loss "$OUT/after.raw" >"$OUT/driver.log" 2>&1 &
GAME_PID=$!
wait_for_end 60 "the device came back"
cat "$OUT/driver.log"
no_sanitizer_report "$OUT/driver.log"
[ "$GAME_CODE" -eq 0 ] || fail "the fault driver's checks failed (exit code $GAME_CODE)"
cat "$OUT/before.raw" "$OUT/after.raw" >"$OUT/joined.raw"
"$SONG_CHECK" "$OUT/joined.raw" "$ASSETS/mainTrack.ogg" || fail "the song did not go on at its position on the new device"
echo "e2e audio device loss: ok"
