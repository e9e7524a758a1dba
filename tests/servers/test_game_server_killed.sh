#!/usr/bin/env bash
# The real game on a real sound server, in a virtual X server: the song starts, the
# sound server is killed under it, and the game goes on running and still quits on
# Escape with exit code 0. All along, the game tries to reach no server but the test's
# own: its X server, its sound servers, its session bus.
#   test_game_server_killed.sh TOOLS_DIR GAME OUT pipewire|pulseaudio
set -u
TOOLS=$1
GAME=$2
OUT=$3/game_server_killed_$4
CASE=$4
. "$(dirname "$0")/game_session.sh"

case $CASE in
  pipewire) servers_start_pipewire ;;
  pulseaudio) servers_start_pulseaudio ;;
  *) fail "no case $CASE" ;;
esac
start_x 1024 768  # with -noreset, as every test's X server
servers_record_start "$OUT/sink"
# No SDL_AUDIODRIVER (servers.sh unset it): the game picks its own output.
servers_traced "$OUT/game.connects" "$GAME" >"$OUT/game.log" 2>&1 &
GAME_PID=$!
game_window >/dev/null || fail "the game showed no window: $(tail -n 3 "$OUT/game.log")"
started=0
for _ in $(seq 1 30); do
  if servers_sound_recorded "$OUT/sink"; then started=1; break; fi
  focus_game_within
  press_keys Control_L
  sleep 0.8
done
[ "$started" = 1 ] || fail "the song was not heard on the $CASE sink"
note "the song plays on $CASE"
sleep 1
servers_kill
note "the $CASE server was killed"
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID"; fail "the game ended with $? when the server was killed: $(tail -n 3 "$OUT/game.log")"; }
focus_game_within
press_keys Escape
expect_clean_exit "Escape after the $CASE server was killed"
no_sanitizer_report "$OUT/game.log"
servers_reached_only_own "$OUT/game.connects" "the game" "/tmp/.X11-unix/X${DISPLAY#:}"
echo "servers game with the $CASE server killed: ok"
