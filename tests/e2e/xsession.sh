# Shared by the end-to-end tests: a virtual X server of its own, the game started in
# it with SDL's disk audio driver, and small checks on windows and screenshots.
# Source it; then call start_x WIDTH HEIGHT and start_game GAME OUTDIR.

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "e2e: $*"; }

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh installs it)"
  done
}

# Starts Xvfb on a free display number; XVFB_PID and DISPLAY are set. Xvfb picks the
# number itself (-displayfd) and takes its lock, so test runs started at the same
# moment on one machine never share a server. Only a client holding the server's own
# cookie (XAUTHORITY, a file of this test's) may connect: a program of another test run
# or of the desktop that names this display by mistake is refused. -noreset: by default
# Xvfb resets itself whenever its last client leaves, and the tests' own polling
# (xdotool, xwininfo) connects and leaves while the game sets up its first connection,
# which the reset then breaks.
start_x() {
  local width=$1 height=$2 numbers n=""
  need Xvfb
  X_AUTH_DIR=$(mktemp -d) || fail "no folder for the X server's cookie"
  numbers="$X_AUTH_DIR/display"
  export XAUTHORITY="$X_AUTH_DIR/cookie"
  write_cookie "$XAUTHORITY" || fail "no cookie for the X server"
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -noreset -screen 0 "${width}x${height}x24" -nolisten tcp \
    3>"$numbers" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 50); do
    n=$(head -n 1 "$numbers")
    [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  if [ -n "$n" ] && kill -0 "$XVFB_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
    export DISPLAY=":$n"
    return 0
  fi
  fail "no X server could be started"
}

# Writes FILE, an authority file of one entry: a random MIT-MAGIC-COOKIE-1 for any
# address and any display (family 65535, address and display number empty), which the
# server takes at its start and every client finds for whatever display it opens.
write_cookie() {
  local name=MIT-MAGIC-COOKIE-1
  { printf '\377\377\000\000\000\000\000\022%s\000\020' "$name"; head -c 16 /dev/urandom; } >"$1" &&
    [ "$(stat -c %s "$1")" -eq 44 ]
}

# Starts the game; GAME_PID is set; its audio goes to OUTDIR/audio.raw.
start_game() {
  local game=$1 out=$2
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" "$game" >"$out/game.log" 2>&1 &
  GAME_PID=$!
}

# Starts the game and waits for its window; false when none comes.
start_game_shown() {
  start_game "$1" "$2"
  game_window >/dev/null
}

cleanup() {
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  [ -n "${X_AUTH_DIR:-}" ] && rm -rf "$X_AUTH_DIR"
  return 0
}

# The id of the game's window, waiting for it to appear.
game_window() {
  local id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name '^Plinkaroo$' 2>/dev/null | tail -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# "W H" of a window.
window_size() {
  xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}'
}

# Waits until the game's window has the size "W H".
wait_for_size() {
  local want=$1 id size
  for _ in $(seq 1 100); do
    id=$(game_window) && size=$(window_size "$id") && [ "$size" = "$want" ] && return 0
    sleep 0.1
  done
  fail "the window did not become $want (it is ${size:-missing})"
}

# Focuses the game's window so that it receives the keys.
focus_game() {
  local id
  id=$(game_window) || fail "no game window"
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.2
}

# Waits up to 5 s for the game to end and checks that it ended with exit code 0;
# the argument says what ended it.
expect_clean_exit() {
  local what=$1 code
  for _ in $(seq 1 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$GAME_PID" 2>/dev/null && fail "$what did not end the game"
  wait "$GAME_PID"
  code=$?
  GAME_PID=
  [ "$code" -eq 0 ] || fail "the game exited with $code after $what"
  note "$what ended the game with exit code 0"
}

# Presses keys together the way a player does: down in order, held a moment, up.
press_keys() {
  local k
  for k in "$@"; do xdotool keydown "$k"; done
  sleep 0.03
  for k in "$@"; do xdotool keyup "$k"; done
}

# Mean brightness (0..1) of a rectangle of the root window: screenshot NAME X Y W H.
brightness() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  import -window root "$OUT/$name.png" 2>/dev/null || fail "no screenshot"
  convert "$OUT/$name.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -format '%[fx:mean]' info:
}

is_dark() { awk -v b="$1" 'BEGIN{exit !(b < 0.002)}'; }
is_lit() { awk -v b="$1" 'BEGIN{exit !(b > 0.02)}'; }

# --- helpers of the fault tests ---

# When GAME is built with the sanitizers: leaks inside system libraries are suppressed
# (tests/lsan.supp), a sanitizer report ends the game with exit code 66 so that it
# cannot pass for the game's own exit code, and SDL draws with its own software
# renderer (Mesa's GL driver is unloaded before the leak check, so its leaks cannot be
# told apart from ours). Does nothing for an ordinary build.
sanitizer_options() {
  local game=$1 supp
  grep -q __asan_init "$game" 2>/dev/null || return 0
  supp="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp"
  export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export ASAN_OPTIONS="exitcode=66${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="exitcode=66:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  # With no session bus, SDL's D-Bus start forks to launch one while the picture
  # workers decode; under AddressSanitizer the forked child can deadlock in the
  # sanitizer's allocator before it execs, and the game waits on it for ever (seen in
  # 1 run of 3). A bus address that refuses at once keeps the fork out of the test.
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus
  note "sanitized game: sanitizer reports end it with exit code 66"
}

# Fails when the game's log holds a sanitizer report.
no_sanitizer_report() {
  grep -qE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$1" &&
    fail "a sanitizer report in $1: $(grep -m1 -E 'ERROR: |runtime error:' "$1")"
  return 0
}

# Waits up to SECONDS for the game to end; GAME_CODE is its exit status (128 + n when
# signal n killed it). Fails when it is still running then.
wait_for_end() {
  local seconds=$1 what=$2
  for _ in $(seq 1 $((seconds * 10))); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill -9 "$GAME_PID" 2>/dev/null
    fail "the game hung after $what (still running after $seconds s)"
  fi
  wait "$GAME_PID"
  GAME_CODE=$?
  GAME_PID=
}

# Shuts the X server down under the game: its clients see the connection break.
kill_x() {
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  rm -rf "$X_AUTH_DIR"
  X_AUTH_DIR=
}

# True when the last second of the recording FILE holds sound.
sound_in_last_second() {
  [ -s "$1" ] && tail -c 88200 "$1" | od -An -v -tx1 | grep -q '[1-9a-f]'
}

# Focuses the game's window, waiting at most 3 s for the focus to arrive.
focus_game_within() {
  local id
  id=$(game_window) || fail "no game window"
  timeout 3 xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id" 2>/dev/null
  sleep 0.2
}

# Starts a game from the title: presses Left Ctrl until the music is heard (up to
# SECONDS), the recording being OUT/audio.raw.
start_song() {
  local out=$1 seconds=${2:-30}
  for _ in $(seq 1 "$seconds"); do
    if sound_in_last_second "$out/audio.raw"; then
      note "the song plays"
      return 0
    fi
    focus_game_within
    press_keys Control_L
    sleep 0.8
  done
  fail "the song did not start"
}

# Copies the recording FROM to TO up to SECONDS after its first sound: the part of a
# song before its first beat, when the main mix alone is heard with no press.
song_part() {
  local from=$1 to=$2 seconds=$3 first
  first=$(od -An -v -td2 -w2 "$from" | awk '$1 > 65 || $1 < -65 { print NR - 1; exit }')
  [ -n "$first" ] || fail "no sound in $from"
  head -c $(((first + seconds * 44100) * 2)) "$from" >"$to"
}

# Alt+Return tapped by a tool within a millisecond, then waits until the game's
# window has the size "W H"; false when it does not within a second. (A tap held over
# two frames would toggle twice: the chord is a level test.)
toggle_to() {
  local want=$1 id size
  xdotool keydown --delay 0 Alt_L keydown --delay 0 Return keyup --delay 0 Return keyup --delay 0 Alt_L
  for _ in $(seq 1 40); do
    id=$(game_window) && size=$(window_size "$id") && [ "$size" = "$want" ] && return 0
    sleep 0.025
  done
  return 1
}
