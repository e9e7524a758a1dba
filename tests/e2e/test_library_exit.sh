#!/usr/bin/env bash
# A library ends the process with exit() in the middle of a song, the audio device
# open (as Xlib does when the X server goes away), at five different moments: the
# process must end with that exit code and nothing else: the audio thread must not
# mix the sounds that exit()'s destructors free (a crash, or a sanitizer report).
set -u
GAME=$1
OUT=$2/library_exit
SONG_CHECK=$3
DRIVER=$(dirname "$SONG_CHECK")/fault_driver
mkdir -p "$OUT"
. "$(dirname "$0")/xsession.sh"
need Xvfb
[ -x "$DRIVER" ] || fail "no fault_driver beside song_check"
trap cleanup EXIT
sanitizer_options "$DRIVER"

start_x 1024 768
for frames in 1 17 40 75 120; do
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/audio.raw" "$DRIVER" exit "$frames" >"$OUT/driver.log" 2>&1 &
  GAME_PID=$!
  wait_for_end 30 "exit() $frames frames into the song"
  grep -q "exit(3) at frame" "$OUT/driver.log" || { cat "$OUT/driver.log"; fail "the song did not start"; }
  no_sanitizer_report "$OUT/driver.log"
  [ "$GAME_CODE" -eq 3 ] || fail "exit(3) $frames frames into the song ended the process with $GAME_CODE"
  note "exit(3) $frames frames into the song: exit code 3"
done
echo "e2e library exit: ok"
