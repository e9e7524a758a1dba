#!/usr/bin/env bash
# The real game under a tiling window manager (i3), which decides the window's size
# and does not give it back: whatever client area the window gets, the picture is
# shown 16:9, centred, with black bars, and clicks map onto it (a click on a bar is no
# press). Tiles of the whole 5:4 screen (bars above and below), of half of it stacked
# (bars left and right), and a floating window resized from outside with xdotool.
set -u
GAME=$1
OUT=$2/tiling_window_manager
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT/audio.raw"
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/letterbox.sh"
need Xvfb xdotool xwininfo import convert i3 i3-msg display
sanitizer_options "$GAME"
trap 'cleanup; [ -n "${OTHER_PID:-}" ] && kill "$OTHER_PID" 2>/dev/null; [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null' EXIT

# No bar, no borders: a tile is the client area itself. Windows stack top to bottom.
cat >"$OUT/i3.conf" <<'CONF'
# i3 config file (v4)
font fixed
default_border none
default_floating_border none
focus_follows_mouse no
default_orientation vertical
CONF

start_x 1280 1024
i3 -c "$OUT/i3.conf" >"$OUT/i3.log" 2>&1 &
WM_PID=$!
for _ in $(seq 1 50); do i3-msg -t get_version >/dev/null 2>&1 && break; sleep 0.1; done
start_game "$GAME" "$OUT"
game_window >/dev/null || fail "no window titled Plinkaroo appeared"

# The game's window: wx, wy (client area on the root), ww, wh (its size).
client_area() {
  eval "$(xwininfo -id "$(game_window)" | awk '/Absolute upper-left X/{print "wx=" $4} /Absolute upper-left Y/{print "wy=" $4}
    /Width:/{print "ww=" $2} /Height:/{print "wh=" $2}')"
}

# The picture lights its animation band (frame-buffer rows 8 to 135), the bars around
# it are black: a picture stretched over the whole client area lights the bars.
expect_letterbox() {
  local name=$1 b
  client_area
  picture_in_client
  b=$(brightness "${name}_band" $((wx + fx)) $((wy + fy + fh * 8 / 144)) "$fw" $((fh * 128 / 144)))
  is_lit "$b" || fail "$name: the picture at ${fw}x${fh}+${fx}+${fy} of the ${ww}x${wh} window is dark ($b)"
  expect_black_bars "$name"
}

# Waits until the game's window has the size "W H", then for the game to take it in.
settle_at() {
  wait_for_size "$1"
  sleep 1.5
}

# The whole screen is the game's tile: 1280 x 1024, bars above and below.
settle_at "1280 1024"
expect_letterbox whole_screen

# A second window stacked under it: a 1280 x 512 tile, wider than 16:9.
display -title other -size 64x64 xc:gray50 >/dev/null 2>&1 &
OTHER_PID=$!
settle_at "1280 512"
expect_letterbox stacked

# A click on a bar is no press; a click on the picture starts the game (the music).
client_area
picture_in_client
xdotool mousemove $((wx + fx / 2)) $((wy + wh / 2)) click 1
sleep 1.5
sound_in_last_second "$OUT/audio.raw" && fail "a click on the bar left of the picture started the game"
xdotool mousemove $((wx + fx + fw / 2)) $((wy + fy + fh / 2)) click 1
for _ in $(seq 1 30); do sound_in_last_second "$OUT/audio.raw" && break; sleep 0.1; done
sound_in_last_second "$OUT/audio.raw" || fail "a click on the picture did not start the game"
note "a click on the bar is no press, a click on the picture starts the game"

# Floating, and resized from outside: the window keeps the size it is given.
i3-msg '[title="^Plinkaroo$"] floating enable' >/dev/null
xdotool windowsize "$(game_window)" 700 700
settle_at "700 700"
expect_letterbox floating_resized

i3-msg '[title="^Plinkaroo$"] kill' >/dev/null
expect_clean_exit "the window manager's close"
no_sanitizer_report "$OUT/game.log"
echo "e2e tiling window manager: ok"
