# Shared by the play-through tests: the game in a virtual X server of its own on the
# title screen, focused, with the pointer inside its window, ready for song_player.
# Source it after xsession.sh; call start_play_session; WINDOW_ID is then set.

start_play_session() {
  need Xvfb xdotool
  [ -x "$PLAYER" ] || fail "song_player was not built (it needs Xlib's headers, libx11-dev)"
  [ -f "$ASSETS/fontSheet.png" ] && [ -f "$ASSETS/tempoChart.bin" ] || fail "no asset folder given ($ASSETS)"
  start_x 1024 768
  start_game "$GAME" "$OUT"
  WINDOW_ID=$(game_window) || fail "no window titled Plinkaroo appeared"
  sleep 2  # loading, then the title's input lock
  focus_game
  xdotool mousemove --window "$WINDOW_ID" 300 200
  sleep 0.2
}
