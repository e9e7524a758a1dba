#!/usr/bin/env bash
# The real game on a Wayland compositor SDL cannot use: a headless weston with no seat
# (no keyboard, no pointer: SDL 2.26's Wayland driver crashes on one while it starts),
# and the same weston stopped (it takes connections and never answers: SDL would wait
# for ever). The game neither crashes nor hangs: with nothing else to use it says
# "Can't initialise graphics" and exits with 1 within a few seconds, whether the player
# named the Wayland driver or left SDL to choose; given an X server too, it opens its
# window there.
# Usage: test_weston_unusable.sh GAME OUTDIR
set -u
. "$(dirname "$0")/desktop_session.sh"
need unshare setpriv ip weston Xvfb xdotool
private_session "$0" "$@"
GAME=$(host_path "$1")
OUT=$(host_path "$2")/weston_unusable
mkdir -p "$OUT"
trap end_session EXIT

new_session
WAYLAND_DISPLAY=wayland-1
exec_as_user weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$OUT/weston.log" 2>&1 &
SWAY_PID=$!  # the compositor, which end_session ends
for _ in $(seq 1 100); do [ -S "$SESSION/run/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
[ -S "$SESSION/run/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(tail -n 3 "$OUT/weston.log")"
export WAYLAND_DISPLAY
sleep 1  # its shell and keyboard clients up

# Runs the game with the video drivers DRIVERS (nothing: SDL's choice) and no X display
# and expects the message and exit code 1 within LIMIT seconds.
expect_cannot_initialise() {
  local case=$1 drivers=$2 limit=$3 started code seconds
  started=$(date +%s%N)
  # shellcheck disable=SC2086
  DISPLAY="" as_user timeout 30 env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    ${drivers:+SDL_VIDEODRIVER=$drivers} "$GAME" >"$OUT/$case.log" 2>&1
  code=$?
  seconds=$(awk -v ns=$(($(date +%s%N) - started)) 'BEGIN{printf "%.1f", ns / 1e9}')
  [ "$code" -ne 124 ] || fail "$case: the game hung (still running after 30 s)"
  [ "$code" -lt 128 ] || fail "$case: the game died of signal $((code - 128)): $(tail -n 2 "$OUT/$case.log")"
  [ "$code" -eq 1 ] || fail "$case: the game exited with $code, not 1: $(tail -n 2 "$OUT/$case.log")"
  grep -q "Can't initialise graphics" "$OUT/$case.log" || fail "$case: no \"Can't initialise graphics\": $(cat "$OUT/$case.log")"
  awk -v s="$seconds" -v l="$limit" 'BEGIN{exit !(s <= l)}' || fail "$case: the message took $seconds s (at most $limit)"
  note "$case: \"Can't initialise graphics\", exit code 1, after $seconds s"
}

expect_cannot_initialise seatless_wayland_named wayland 3
expect_cannot_initialise seatless_sdl_chooses "" 3

# Named with X11 after it, and an X server there: the game opens its window on X.
numbers=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 1280x720x24 -nolisten tcp 3>"$numbers" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 50); do [ -s "$numbers" ] && break; sleep 0.1; done
x_display=:$(head -n 1 "$numbers")
[ "$x_display" != ":" ] || fail "no X server could be started"
DISPLAY=$x_display exec_as_user env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_VIDEODRIVER=wayland,x11 \
  "$GAME" >"$OUT/seatless_then_x11.log" 2>&1 &
GAME_PID=$!
window=""
for _ in $(seq 1 100); do
  window=$(DISPLAY=$x_display xdotool search --onlyvisible --name '^Plinkaroo$' 2>/dev/null | tail -n 1)
  [ -n "$window" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "seatless_then_x11: the game ended: $(tail -n 2 "$OUT/seatless_then_x11.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "seatless_then_x11: no window on the X server"
DISPLAY=$x_display xdotool windowfocus "$window" 2>/dev/null
sleep 0.3
DISPLAY=$x_display xdotool key Escape
expect_clean_exit 5 "Escape in the window on X (Wayland named first, without a seat)"

# The compositor stopped: it takes the connection and never answers.
kill -STOP "$SWAY_PID"
expect_cannot_initialise silent_wayland_named wayland 4
expect_cannot_initialise silent_sdl_chooses "" 4
kill -CONT "$SWAY_PID"
echo "desktops weston unusable: ok"
