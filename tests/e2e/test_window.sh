#!/usr/bin/env bash
# The real game in a virtual X server: the 768 x 432 window titled "Plinkaroo", the
# title screen, Left Alt+Return to a letterboxed full screen and Escape back, music
# through a mode change, and Escape in the window quitting with exit code 0.
set -u
GAME=$1
OUT=$2/window
SONG_CHECK=${3:-}
ASSETS=${4:-}
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT/audio.raw"
. "$(dirname "$0")/xsession.sh"
need Xvfb xdotool xwininfo import convert
trap cleanup EXIT

start_x 1280 1024   # 5:4, so full screen shows black bars above and below
start_game "$GAME" "$OUT"

id=$(game_window) || fail "no window titled Plinkaroo appeared"
[ "$(xdotool getwindowname "$id")" = "Plinkaroo" ] || fail "the window's title is not Plinkaroo"
[ "$(window_size "$id")" = "768 432" ] || fail "the window is $(window_size "$id"), not 768 432"
note "window 768 x 432 titled Plinkaroo"

# The title screen: the animation and the logo light the window's middle.
sleep 3
eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "wx=" $4} /Absolute upper-left Y/{print "wy=" $4}')"
b=$(brightness title "$wx" "$((wy + 24))" 768 384)
is_lit "$b" || fail "the title screen is dark (brightness $b)"
note "title screen drawn (brightness $b)"

# Start a game, so that the music plays through the mode changes.
focus_game
press_keys Control_L
sleep 2
before=$(stat -c %s "$OUT/audio.raw" 2>/dev/null || echo 0)

focus_game
press_keys Alt_L Return
wait_for_size "1280 1024"
sleep 0.5
top=$(brightness full_top 0 0 1280 150)
middle=$(brightness full_middle 0 152 1280 720)
bottom=$(brightness full_bottom 0 874 1280 150)
is_dark "$top" || fail "the bar above the letterboxed frame is not black ($top)"
is_dark "$bottom" || fail "the bar below the letterboxed frame is not black ($bottom)"
is_lit "$middle" || fail "the letterboxed frame is dark ($middle)"
note "full screen 1280 x 1024 with black bars"

focus_game
press_keys Escape
wait_for_size "768 432"
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape in full screen ended the game"
note "Escape returned to the window"

sleep 1
after=$(stat -c %s "$OUT/audio.raw" 2>/dev/null || echo 0)
[ "$after" -gt "$before" ] || fail "no sound was written during the mode changes"
note "sound went on through the mode changes ($before -> $after bytes)"

focus_game
press_keys Escape
expect_clean_exit "Escape in the window"

# What was heard: the song from its first frame, in position through both rebuilds.
if [ -n "$SONG_CHECK" ]; then
  "$SONG_CHECK" "$OUT/audio.raw" "$ASSETS/mainTrack.ogg" || fail "the recorded sound is not the song in position"
fi
echo "e2e window: ok"
