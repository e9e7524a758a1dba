#!/usr/bin/env bash
# The real game, in a virtual X server, on a desktop whose sound does not play: what a
# player gets. The window (or the error) comes within 3 s of the launch; a game left
# alone ends ("GAME OVER" about 31 s after the start press, by the song's clock, which
# goes on silent where nothing plays), a press brings the title back, and Escape ends
# the game with exit code 0 within a second. Where the sound can come back, it is
# heard on the sink again. All along, the game tries to reach no server but the test's
# own.
#   test_game_sound_faults.sh TOOLS_DIR GAME PLAYER ASSET_DIR OUT CASE
#   CASE, at start-up: pipewire_no_session_manager (the session manager starts once
#         the game plays), pipewire_silent_socket, pulseaudio_silent_socket,
#         both_silent_sockets;
#   mid-game: pipewire_node_destroyed (the game's own stream node), pipewire_session_manager_restarted,
#         pipewire_hung, pulseaudio_hung (the server stopped where it stands).
set -u
TOOLS=$1
GAME=$2
PLAYER=$3
ASSETS=$4
OUT=$5/game_sound_faults_$6
CASE=$6
. "$(dirname "$0")/game_session.sh"
export SILENT_SOCKET=$TOOLS/silent_socket
[ -x "$PLAYER" ] || fail "song_player was not built (it needs Xlib's headers, libx11-dev)"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

case $CASE in
  pipewire_no_session_manager) servers_start_pipewire_alone ;;
  pipewire_node_destroyed | pipewire_session_manager_restarted | pipewire_hung) servers_start_pipewire ;;
  pulseaudio_hung) servers_start_pulseaudio ;;
  pipewire_silent_socket) servers_start_silent pipewire ;;
  pulseaudio_silent_socket) servers_start_silent pulseaudio ;;
  both_silent_sockets) servers_start_silent pipewire pulseaudio ;;
  *) fail "no case $CASE" ;;
esac
start_x 1024 768

# Sound on the sink: the recorder's last half second holds some, within SECONDS.
heard_within() {
  local seconds=$1
  for _ in $(seq 1 $((seconds * 10))); do
    servers_sound_recorded "$OUT/sink" && return 0
    sleep 0.1
  done
  return 1
}

launched=$(now_ms)
servers_traced "$OUT/game.connects" "$GAME" >"$OUT/game.log" 2>&1 &
GAME_PID=$!
WINDOW_ID=$(game_window) || fail "the game showed no window: $(tail -n 3 "$OUT/game.log")"
window_ms=$(($(now_ms) - launched))
note "the window came $window_ms ms after the launch"
[ "$window_ms" -le 3000 ] || fail "the window took $window_ms ms to come ($CASE)"
# Recorded from after the game's start: its stream meets a sink that was idle.
case $CASE in
  pipewire_node_destroyed | pipewire_session_manager_restarted | pipewire_hung | pulseaudio_hung)
    servers_record_start "$OUT/sink" ;;
esac

focus_game_within
xdotool mousemove --window "$WINDOW_ID" 300 200
"$PLAYER" round - "$ASSETS" "$WINDOW_ID" >"$OUT/player.log" 2>&1 &
PLAYER_PID=$!
servers_wait 30 grep -q "the game started" "$OUT/player.log" || fail "no game started: $(cat "$OUT/player.log")"

case $CASE in
  pipewire_no_session_manager)
    sleep 3
    servers_start_session_manager
    note "the session manager started"
    servers_record_start "$OUT/sink"
    heard_within 10 || fail "the song was not heard once the session manager had started" ;;
  pipewire_node_destroyed)
    heard_within 5 || fail "the song was not heard before the fault"
    servers_destroy_node plinkaroo
    note "the game's node was destroyed"
    sleep 2
    heard_within 5 || fail "the song was not heard again on a new stream" ;;
  pipewire_session_manager_restarted)
    heard_within 5 || fail "the song was not heard before the fault"
    servers_kill_session_manager
    note "the session manager was killed"
    sleep 1
    servers_start_session_manager
    note "the session manager started again" ;;
  pipewire_hung | pulseaudio_hung)
    heard_within 5 || fail "the song was not heard before the fault"
    servers_hold
    note "the $SERVERS_KIND server hangs" ;;
esac

for _ in $(seq 1 1000); do kill -0 "$PLAYER_PID" 2>/dev/null || break; sleep 0.1; done
wait "$PLAYER_PID"
player_code=$?
PLAYER_PID=
cat "$OUT/player.log"
[ "$player_code" -eq 0 ] || fail "the game did not end and come back to the title ($CASE): $(tail -n 3 "$OUT/game.log")"
over=$(sed -n 's/^song_player: game over after \([0-9]*\)\..* s$/\1/p' "$OUT/player.log")
[ -n "$over" ] && [ "$over" -ge 29 ] && [ "$over" -le 40 ] ||
  fail "the game was over ${over:-never} s after the start press, not about 31 s: the song's clock did not keep time ($CASE)"

focus_game_within
pressed=$(now_ms)
press_keys Escape
for _ in $(seq 1 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.02; done
kill -0 "$GAME_PID" 2>/dev/null && fail "Escape did not end the game within a second ($CASE)"
wait "$GAME_PID"
code=$?
GAME_PID=
quit_ms=$(($(now_ms) - pressed))
note "Escape ended the game after $quit_ms ms with exit code $code"
[ "$code" -eq 0 ] || fail "the game exited with $code ($CASE): $(tail -n 3 "$OUT/game.log")"
no_sanitizer_report "$OUT/game.log"
servers_reached_only_own "$OUT/game.connects" "the game" "/tmp/.X11-unix/X${DISPLAY#:}"
servers_release
echo "servers game sound faults $CASE: ok"
