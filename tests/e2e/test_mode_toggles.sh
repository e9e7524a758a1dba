#!/usr/bin/env bash
# Two hundred display-mode toggles in the middle of a song (Left Alt+Return, each
# waited for): every one rebuilds the window, and the music must not notice: the
# recording is the song from its first frame, in position, with no gap or repeat.
set -u
GAME=$1
OUT=$2/mode_toggles
SONG_CHECK=$3
ASSETS=$4
TOGGLES=${MODE_TOGGLES:-200}
mkdir -p "$OUT"
rm -f "$OUT"/*.raw
. "$(dirname "$0")/xsession.sh"
need Xvfb xdotool xwininfo od
trap cleanup EXIT
sanitizer_options "$GAME"

start_x 1280 720
start_game_shown "$GAME" "$OUT" || fail "no game window"
wait_for_size "768 432"
start_song "$OUT"
started=$(date +%s)
sizes=("1280 720" "768 432")
xdotool mousemove 640 360  # over the window in both modes, where the keys go
for toggle in $(seq 1 "$TOGGLES"); do
  toggle_to "${sizes[$(((toggle - 1) % 2))]}" || fail "toggle $toggle did not change the display mode"
done
seconds=$(($(date +%s) - started))
note "$TOGGLES display-mode toggles in $seconds s of the song"
[ "$seconds" -lt 25 ] || fail "the toggles took $seconds s: past the song's first beat, presses would be needed"
sleep 1
focus_game_within
press_keys Escape
expect_clean_exit "Escape in the window"
no_sanitizer_report "$OUT/game.log"

# The song before its first beat (27 s), with no press, is the main mix alone.
song_part "$OUT/audio.raw" "$OUT/heard.raw" 26
"$SONG_CHECK" "$OUT/heard.raw" "$ASSETS/mainTrack.ogg" || fail "the music did not go on in position through the toggles"
echo "e2e mode toggles: ok"
