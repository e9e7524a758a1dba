#!/usr/bin/env bash
# The game loses the keyboard focus in the middle of a song and gets it back: while
# away it plays on and takes none of the keys typed elsewhere (Left Ctrl would be a
# press, a miss with its buzz; Escape would quit); back in focus it takes keys again
# (Escape quits with exit code 0); the music runs on in position throughout.
set -u
GAME=$1
OUT=$2/focus_loss
SONG_CHECK=$3
ASSETS=$4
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
sleep 1

for round in 1 2 3; do
  # The focus goes to the desktop, the pointer off the window: the keys go there.
  xdotool mousemove 5 5
  xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  sleep 0.3
  press_keys Control_L
  press_keys Escape
  sleep 0.5
  kill -0 "$GAME_PID" 2>/dev/null || fail "Escape typed elsewhere ended the game (round $round)"
  # And comes back.
  xdotool mousemove 640 360
  focus_game_within
  sleep 0.5
done
note "three times away and back: the keys typed elsewhere were not taken"
press_keys Escape
expect_clean_exit "Escape once the focus was back"
no_sanitizer_report "$OUT/game.log"

# Before the first beat a press is a miss, heard as the buzz and the other mix.
song_part "$OUT/audio.raw" "$OUT/heard.raw" 26
"$SONG_CHECK" "$OUT/heard.raw" "$ASSETS/mainTrack.ogg" || fail "the music did not run on in position (or a key typed elsewhere was taken)"
echo "e2e focus loss: ok"
