# Shared by the tests of the real game on the test's own sound servers: its virtual X
# server (tests/e2e/xsession.sh) and its servers (servers.sh), and an end that never
# hangs. Source it with TOOLS (the servers tools' folder), GAME and OUT set; then start
# the servers, start_x, and start the game with GAME_PID set (and PLAYER_PID, when a
# scripted player drives it).
GAME_SESSION_HERE=$(dirname "${BASH_SOURCE[0]}")
. "$GAME_SESSION_HERE/../e2e/xsession.sh"
. "$GAME_SESSION_HERE/servers.sh"
export SINK_RECORDER=$TOOLS/sink_recorder
need Xvfb xdotool
mkdir -p "$OUT"
rm -f "$OUT"/*
sanitizer_options "$GAME"

# A game that hangs must not hold the test: the player goes, the game gets two seconds
# after SIGTERM, then SIGKILL, before the X server goes (after the servers: servers.sh's
# EXIT trap runs this last).
end_game_and_x() {
  [ -n "${PLAYER_PID:-}" ] && kill "$PLAYER_PID" 2>/dev/null
  if [ -n "${GAME_PID:-}" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null
    for _ in $(seq 1 20); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$GAME_PID" 2>/dev/null
  fi
  cleanup
}
SERVERS_ON_EXIT=end_game_and_x
