#!/usr/bin/env bash
# The real game started and then left alone: every beat goes unhit, and the sound the
# game writes must show the game-over screen coming on step 156 with "SCORE:0";
# Escape there quits with exit code 0.
set -u
GAME=$1
OUT=$2/idle_game_over
SONG_CHECK=${3:-}
ASSETS=${4:-}
PLAYER="$(dirname "$SONG_CHECK")/song_player"  # built beside song_check
mkdir -p "$OUT"
rm -f "$OUT/audio.raw"
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/play_session.sh"
trap cleanup EXIT

start_play_session
"$PLAYER" idle "$OUT/audio.raw" "$ASSETS" "$WINDOW_ID" || fail "the game did not end on step 156"
focus_game
press_keys Escape
expect_clean_exit "Escape on the game-over screen"
echo "e2e idle game over: ok"
