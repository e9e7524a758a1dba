#!/usr/bin/env bash
# The X server goes away in the middle of a song, ten times: each time the game must
# end by itself within a few seconds, by an exit (Xlib's), not killed by a signal
# (SIGSEGV from the audio thread mixing freed sounds, SIGPIPE, an abort), and, when the
# game is built with the sanitizers, with no report.
set -u
GAME=$1
OUT=$2/x_server_gone
RUNS=${X_GONE_RUNS:-10}
. "$(dirname "$0")/xsession.sh"
need Xvfb xdotool
trap cleanup EXIT
sanitizer_options "$GAME"

for run in $(seq 1 "$RUNS"); do
  dir=$OUT/run$run
  mkdir -p "$dir"
  rm -f "$dir/audio.raw"
  start_x 1024 768
  start_game_shown "$GAME" "$dir" || fail "run $run: no game window"
  start_song "$dir"
  # Somewhere in the first seconds of the song, a different moment each run.
  sleep "$(awk -v r="$run" 'BEGIN { printf "%.2f", 0.3 + (r * 0.37) % 2 }')"
  kill_x
  wait_for_end 10 "the X server went away (run $run)"
  [ "$GAME_CODE" -lt 128 ] || fail "run $run: the game was killed by signal $((GAME_CODE - 128))"
  [ "$GAME_CODE" -ne 66 ] || fail "run $run: a sanitizer report ended the game"
  no_sanitizer_report "$dir/game.log"
  note "run $run: the game ended with exit code $GAME_CODE"
done
echo "e2e x server gone: ok ($RUNS runs)"
