#!/usr/bin/env bash
# Left Alt+Return tapped by a tool, faster than a player can: its keys go down and up
# within a frame or two, often in different frames. Every tap must toggle the display
# mode once: fifty taps, fifty toggles, each seen in the window's size.
set -u
GAME=$1
OUT=$2/key_chord_tap
TAPS=${CHORD_TAPS:-50}
mkdir -p "$OUT"
rm -f "$OUT/audio.raw"
. "$(dirname "$0")/xsession.sh"
need Xvfb xdotool xwininfo
trap cleanup EXIT
sanitizer_options "$GAME"

start_x 1280 720
start_game_shown "$GAME" "$OUT" || fail "no game window"
wait_for_size "768 432"
sleep 1

sizes=("768 432" "1280 720")
mode=0
toggled=0
for tap in $(seq 1 "$TAPS"); do
  focus_game_within
  xdotool key alt+Return
  want=${sizes[$((1 - mode))]}
  size=
  for _ in $(seq 1 15); do
    sleep 0.1
    id=$(game_window) && size=$(window_size "$id")
    [ "$size" = "$want" ] && break
  done
  if [ "$size" = "$want" ]; then
    toggled=$((toggled + 1))
    mode=$((1 - mode))
  else
    note "tap $tap did not toggle (the window is ${size:-missing})"
  fi
done
note "$toggled of $TAPS taps toggled the display mode"
[ "$toggled" -eq "$TAPS" ] || fail "only $toggled of $TAPS Alt+Return taps toggled the display mode"

[ "$mode" -eq 0 ] || { focus_game_within; press_keys Escape; wait_for_size "768 432"; }
focus_game_within
press_keys Escape
expect_clean_exit "Escape in the window"
no_sanitizer_report "$OUT/game.log"
echo "e2e key chord tap: ok"
