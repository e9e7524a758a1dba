#!/usr/bin/env bash
# The real game under a window manager: the window's own maximise switches to the
# borderless full screen and does not leave a maximised window; a drag cannot resize
# it; Escape returns to the window; the close box ends the game with exit code 0.
set -u
GAME=$1
OUT=$2/window_manager
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT/audio.raw"
. "$(dirname "$0")/xsession.sh"
need Xvfb xdotool xwininfo import convert openbox wmctrl
trap 'cleanup; [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null' EXIT

start_x 1280 720
openbox >/dev/null 2>&1 &
WM_PID=$!
sleep 1
start_game "$GAME" "$OUT"
id=$(game_window) || fail "no window titled Plinkaroo appeared"
wait_for_size "768 432"
sleep 2

# The click that brings the game back into focus starts it, like any click on the title.
xdotool mousemove 5 5 click 1   # on the desktop: the game loses the focus
sleep 0.5
eval "$(xwininfo -id "$(game_window)" | awk '/Absolute upper-left X/{print "wx=" $4} /Absolute upper-left Y/{print "wy=" $4}')"
xdotool mousemove $((wx + 300)) $((wy + 200))
sleep 0.2
xdotool mousedown 1; sleep 0.05; xdotool mouseup 1
sleep 0.5
# The target marker of the play screen at (124, 136) of the frame buffer, 3x.
b=$(brightness clicked $((wx + 124 * 3)) $((wy + 136 * 3)) 24 24)
is_lit "$b" || fail "the click that focused the window did not start the game ($b)"
note "the focusing click started the game"

# A resize by the window manager is undone.
wmctrl -r Plinkaroo -e 0,-1,-1,900,500
sleep 1
wait_for_size "768 432"
note "a resize from outside is undone"

# The window manager's maximise: the game goes borderless at the desktop's size.
wmctrl -r Plinkaroo -b add,maximized_vert,maximized_horz
wait_for_size "1280 720"
sleep 0.5
state=$(xprop -id "$(game_window)" _NET_WM_STATE 2>/dev/null)
case "$state" in *MAXIMIZED*) fail "the full-screen window was left maximised ($state)";; esac
b=$(brightness maximised 0 0 1280 720)
is_lit "$b" || fail "the full screen is dark ($b)"
note "maximise switched to full screen"

focus_game
press_keys Escape
wait_for_size "768 432"
note "Escape returned to the window"

# The close box: the window manager asks the window to close.
wmctrl -c Plinkaroo
expect_clean_exit "the close box"
echo "e2e window manager: ok"
