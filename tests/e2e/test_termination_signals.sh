#!/usr/bin/env bash
# SIGTERM and SIGINT end the game promptly and cleanly at any time: mid-song they act
# as the close box (the exit sequence, exit code 0); while an error box is shown they
# dismiss it as its OK button would (the box goes away and the game ends after the
# failed start, exit code 1), where before the game waited for a click.
set -u
GAME=$1
OUT=$2/termination_signals
mkdir -p "$OUT"
. "$(dirname "$0")/xsession.sh"
need Xvfb xdotool xwininfo
trap cleanup EXIT
sanitizer_options "$GAME"

start_x 1024 768

# A job started in the background by a script has SIGINT ignored, and the game keeps
# it so; start it with the signal's default action, as from a terminal.
run_game() {
  SDL_DISKAUDIOFILE="$OUT/audio.raw" env --default-signal=INT "$@" >"$OUT/game.log" 2>&1 &
  GAME_PID=$!
}

box_window() { xwininfo -root -tree 2>/dev/null | grep -m1 '"Error"'; }

for signal in TERM INT; do
  # No such audio driver: the start fails with "Can't initialise audio" in a box.
  rm -f "$OUT/audio.raw"
  run_game env SDL_AUDIODRIVER=none-such "$GAME"
  for _ in $(seq 1 100); do [ -n "$(box_window)" ] && break; sleep 0.1; done
  [ -n "$(box_window)" ] || fail "no error box appeared"
  grep -q "Error: Can't initialise audio" "$OUT/game.log" || fail "the box is not the audio failure"
  sleep 1
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game did not wait for its error box"
  kill -s "$signal" "$GAME_PID"
  wait_for_end 3 "SIG$signal while the error box was shown"
  [ "$GAME_CODE" -eq 1 ] || fail "SIG$signal during the error box: exit code $GAME_CODE, not 1 as after OK"
  sleep 0.3
  [ -z "$(box_window)" ] || fail "the error box stayed on the screen after SIG$signal"
  no_sanitizer_report "$OUT/game.log"
  note "SIG$signal dismissed the error box; the game ended with exit code 1"

  # In the middle of a song: the same as the close box.
  run_game env SDL_AUDIODRIVER=disk "$GAME"
  game_window >/dev/null || fail "no game window"
  start_song "$OUT"
  sleep 1
  kill -s "$signal" "$GAME_PID"
  wait_for_end 3 "SIG$signal in the middle of a song"
  [ "$GAME_CODE" -eq 0 ] || fail "SIG$signal in the middle of a song: exit code $GAME_CODE, not 0"
  no_sanitizer_report "$OUT/game.log"
  note "SIG$signal in the middle of a song ended the game with exit code 0"
done
echo "e2e termination signals: ok"
