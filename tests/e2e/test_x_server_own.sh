#!/usr/bin/env bash
# The X server a test starts is its own: its clients get in with the test's cookie, and
# a client of anyone else, with no cookie or another test's, is refused, as is the
# game itself (it says "Can't initialise graphics" and exits with 1, never drawing on a
# display that is not its test's). Two servers started at once get two displays.
set -u
GAME=$1
OUT=$2/x_server_own
mkdir -p "$OUT"
rm -f "$OUT"/*.log
. "$(dirname "$0")/xsession.sh"
need Xvfb xwininfo
trap '[ -n "${OTHER_PID:-}" ] && kill "$OTHER_PID" 2>/dev/null; rm -rf "${OTHER_DIR:-}"; cleanup' EXIT

# A second server first, as another test run would have: its display and cookie.
start_x 640 480
OTHER_PID=$XVFB_PID OTHER_DIR=$X_AUTH_DIR OTHER_DISPLAY=$DISPLAY OTHER_COOKIE=$XAUTHORITY
start_x 640 480
[ "$DISPLAY" != "$OTHER_DISPLAY" ] || fail "two X servers share the display $DISPLAY"

xwininfo -root >/dev/null 2>&1 || fail "the test's own client was refused by its X server $DISPLAY"
XAUTHORITY="$OUT/none" xwininfo -root >/dev/null 2>&1 && fail "a client with no cookie got into $DISPLAY"
XAUTHORITY=$OTHER_COOKIE xwininfo -root >/dev/null 2>&1 && fail "a client with another server's cookie got into $DISPLAY"
note "the X server $DISPLAY lets in its own clients alone"

XAUTHORITY=$OTHER_COOKIE SDL_AUDIODRIVER=dummy timeout 10 "$GAME" >"$OUT/game.log" 2>&1
code=$?
[ "$code" -eq 1 ] || fail "the game, refused by the X server, exited with $code, not 1: $(tail -n 3 "$OUT/game.log")"
grep -q "Can't initialise graphics" "$OUT/game.log" || fail "the refused game did not say \"Can't initialise graphics\""
note "the game with another's cookie: \"Can't initialise graphics\", exit code 1"
echo "e2e x server own: ok"
