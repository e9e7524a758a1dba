#!/usr/bin/env bash
# The audio device goes away mid-song and comes back a second later (SDL's device
# events, through the backend's own close and reopen): the game plays on, the song goes
# on by the silent clock while there is nothing to play it on, the first device's
# recording is the song from its first frame, and the new device's is the song on from
# where the clock had it, each with no gap, jump or repeat.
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
"$SONG_CHECK" "$OUT/before.raw" "$ASSETS/mainTrack.ogg" || fail "the first device did not play the song from its start"
resumed=$(sed -n 's/^fault_driver: resumed at frame \([0-9]*\)$/\1/p' "$OUT/driver.log")
[ -n "$resumed" ] || fail "the driver did not say where the song resumed"
"$SONG_CHECK" "$OUT/after.raw" "$ASSETS/mainTrack.ogg" "$resumed" ||
  fail "the new device did not play the song on from frame $resumed"
echo "e2e audio device loss: ok"
