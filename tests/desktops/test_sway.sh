#!/usr/bin/env bash
# The real game under a tiling Wayland compositor (a headless sway of the test's own),
# through XWayland (SDL's default driver) or on SDL's Wayland driver, as a player meets
# it: the game starts in its window, tiled (sway reports its tiled X11 windows as
# maximised, and that is not the player's maximise box); the picture is letterboxed in
# the whole output's tile and in half of it once a second window opens; a click on a
# bar starts nothing and one on the picture starts the game; Left Alt+Return gives the
# full screen and Escape leaves it, without the window coming back maximised into full
# screen; Escape in the window quits with exit code 0.
# Usage: test_sway.sh GAME OUTDIR POINTER_CLIENT xwayland|wayland
set -u
. "$(dirname "$0")/desktop_session.sh"
need unshare setpriv ip sway swaymsg Xwayland grim wtype jq convert display od
private_session "$0" "$@"
GAME=$(host_path "$1")
POINTER_CLIENT=$(host_path "$3")
MODE=$4
OUT=$(host_path "$2")/sway_$MODE
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT/audio.raw"
trap end_session EXIT

case $MODE in
  xwayland) driver=""; shell=xwayland ;;
  wayland) driver=wayland; shell=xdg_shell ;;
  *) fail "no mode '$MODE' (xwayland or wayland)" ;;
esac
SETTLE=2.5  # seconds for the window to settle: longer than the game takes to judge a maximise

# 5:4, so that the whole output's tile letterboxes with bars above and below, and
# half of it (the output split top and bottom) with bars left and right.
start_sway 1280 1024
start_pointer "$POINTER_CLIENT"
start_game "$GAME" "$driver"
wait_for_window
[ "$wshell" = "$shell" ] || fail "the game's window is an $wshell window, not $shell"

# It starts windowed: tiled, in the whole output, and stays so.
wait_for_size "1280 1024" con
sleep "$SETTLE"
wait_for_size "1280 1024" con
note "the game starts in its window, tiled"
expect_letterbox whole_tile

# Floated and tiled again by sway's own commands: tiled anew, the window is reported
# maximised again through XWayland, and stays a window all the same.
as_user swaymsg '[title="^Plinkaroo$"] floating enable' >/dev/null || fail "sway did not float the window"
wait_for_size any floating_con
sleep 1
as_user swaymsg '[title="^Plinkaroo$"] floating disable' >/dev/null || fail "sway did not tile the window"
wait_for_size "1280 1024" con
sleep "$SETTLE"
wait_for_size "1280 1024" con
note "floated and tiled again, the game stays in its window"

# A second window splits the output: the game's tile is the top half.
exec_as_user display -title other -size 64x64 xc:gray50 >"$OUT/other.log" 2>&1 &
OTHER_PID=$!
wait_for_size "1280 512" con
sleep 1
expect_letterbox half_tile

# A click on the bar left of the picture is no press; one on the picture starts the game.
game_node
picture_in_client
pointer move $((wx + fx / 2)) $((wy + wh / 2))
pointer click left
sleep 1.5
sound_in_last_second && fail "a click on the bar left of the picture started the game"
pointer move $((wx + fx + fw / 2)) $((wy + fy + fh / 2))
pointer click left
for _ in $(seq 1 30); do sound_in_last_second && break; sleep 0.1; done
sound_in_last_second || fail "a click on the picture did not start the game"
note "a click on the bar is no press, a click on the picture starts the game"

# The other window goes: the game has the whole output again, and the focus.
kill "$OTHER_PID"
wait "$OTHER_PID" 2>/dev/null
OTHER_PID=
wait_for_size "1280 1024" con
sleep 1

# Left Alt+Return: full screen over the whole output, letterboxed. Through XWayland it
# is the borderless window of the desktop's size, which sway floats; on Wayland it is
# the compositor's own full screen.
keys -P Alt_L -P Return -p Return -p Alt_L
if [ "$MODE" = wayland ]; then
  wait_for_size "1280 1024" full
else
  wait_for_size "1280 1024" floating_con
fi
sleep 1
game_node
[ "$wx $wy" = "0 0" ] || fail "the full screen is at $wx,$wy, not over the output"
expect_letterbox full_screen
note "Left Alt+Return gave the full screen"

# Escape leaves the full screen for the window, which stays a window.
keys -P Escape -p Escape
wait_for_size "1280 1024" con
sleep "$SETTLE"
wait_for_size "1280 1024" con
expect_letterbox back_in_window
note "Escape returned to the window"

# Escape in the window quits.
keys -P Escape -p Escape
expect_clean_exit 5 "Escape in the window"
echo "desktops sway $MODE: ok"
