#!/usr/bin/env bash
# The real game played through by a scripted player timed by the sound the game
# writes: a press on every beat, in turn Ctrl, Shift and a mouse button, left and
# right; the end-of-song screen must read "BEST COMBO:158" and "SCORE:316", then the
# title comes back; Escape there quits with exit code 0.
set -u
GAME=$1
OUT=$2/play_through
SONG_CHECK=${3:-}
ASSETS=${4:-}
PLAYER="$(dirname "$SONG_CHECK")/song_player"  # built beside song_check
mkdir -p "$OUT"
rm -f "$OUT/audio.raw"
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/play_session.sh"
trap cleanup EXIT

start_play_session
"$PLAYER" play "$OUT/audio.raw" "$ASSETS" "$WINDOW_ID" || fail "the play-through did not score every beat"
focus_game
press_keys Escape
expect_clean_exit "Escape on the title"
echo "e2e play through: ok"
