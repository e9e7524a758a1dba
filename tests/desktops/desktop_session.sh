# Shared by the desktop tests: a headless compositor of the test's own (sway, or
# weston), run as an unprivileged user, with the game, a held virtual pointer, keys,
# screenshots and the window tree. Source it, then:
#   private_session "$0" "$@"   (first: runs the script again in namespaces of its own)
#   start_sway WIDTH HEIGHT; start_pointer POINTER_CLIENT; start_game GAME [DRIVER]
#
# Isolation: the script runs in a mount, network and PID namespace of its own with a
# private /tmp, so the compositor's Wayland socket, XWayland's X socket and lock (in
# /tmp/.X11-unix, and the abstract one in the network namespace) and everything else
# the session makes cannot be reached by any other test run on the machine, nor theirs
# by it; when the script ends, however it ends, every process it started dies with
# the namespace. sway refuses to run as root: it and every client run under an
# unprivileged uid, with a runtime folder and a HOME of their own. Run by root, that is
# nobody (through setpriv); run by a user, the user, who becomes root of a user
# namespace to make the others and is mapped back for each program of the session.

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "desktops: $*"; }
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/letterbox.sh"

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh test installs it)"
  done
}

# The user of the session and its group, set before the namespaces are made. It needs
# an account: XWayland lets in the clients of its own user by name.
SESSION_UID=${PLK_DESKTOP_UID:-}
SESSION_GID=${PLK_DESKTOP_GID:-}

# Runs the calling script again inside new mount, network and PID namespaces (the
# script is their first process; --kill-child ends it, and so the namespace, when
# the unshare that ctest started dies), then gives it a private /tmp and /dev/shm.
# The machine's own /tmp stays reachable at HOST_TMP: see host_path.
HOST_TMP=/dev/shm/host-tmp
private_session() {
  local script=$1
  shift
  local as_user_namespace=()
  if [ -z "${PLK_DESKTOP_NAMESPACE:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      export PLK_DESKTOP_NAMESPACE=root PLK_DESKTOP_UID=$(id -u nobody) PLK_DESKTOP_GID=$(id -g nobody)
    else
      export PLK_DESKTOP_NAMESPACE=user PLK_DESKTOP_UID=$(id -u) PLK_DESKTOP_GID=$(id -g)
      as_user_namespace=(--user --map-root-user)
    fi
    exec unshare "${as_user_namespace[@]}" --mount --net --pid --fork --kill-child --mount-proc \
      --propagation private bash "$script" "$@"
    fail "no namespaces could be made for the session"
  fi
  mount -t tmpfs -o mode=1777,size=64m plk-shm /dev/shm || fail "no private /dev/shm"
  mkdir "$HOST_TMP" && mount --bind /tmp "$HOST_TMP" || fail "the machine's /tmp could not be kept in reach"
  mount -t tmpfs -o mode=1777,size=64m plk-tmp /tmp || fail "no private /tmp"
  # The X server lets in local clients by the addresses of the machine: the namespace's
  # loopback must be up, or XWayland refuses the game.
  ip link set lo up || fail "the session's loopback did not come up"
}

# A path of the machine as the session reaches it: one under the machine's /tmp (a
# build folder there) is under HOST_TMP once the private /tmp covers it.
host_path() {
  case $1 in
    /tmp|/tmp/*) echo "$HOST_TMP${1#/tmp}" ;;
    *) echo "$1" ;;
  esac
}

# Runs a command as the session's user, in the session's environment alone (a
# variable of it set to nothing is left out: sway takes an empty SWAYSOCK for the path
# of its own socket). exec_as_user replaces the shell it runs in: started in the
# background (exec_as_user ... &), the command itself is $!, so that it can be ended.
as_user() { (exec_as_user "$@"); }
exec_as_user() {
  local become=(setpriv --reuid="$SESSION_UID" --regid="$SESSION_GID" --clear-groups)
  [ "$PLK_DESKTOP_NAMESPACE" = user ] && become=(unshare --user --map-user="$SESSION_UID" --map-group="$SESSION_GID")
  exec "${become[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$SESSION/home" XDG_RUNTIME_DIR="$SESSION/run" LANG=C.UTF-8 \
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} ${DISPLAY:+DISPLAY=$DISPLAY} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} \
    "$@"
}

# The session's folder, SESSION, in the private /tmp: the user's runtime folder and
# HOME in it.
new_session() {
  SESSION=$(mktemp -d /tmp/session.XXXXXX)
  mkdir -m 0700 "$SESSION/run" "$SESSION/home"
  give_to_user "$SESSION/run" "$SESSION/home"
  chmod 0755 "$SESSION"
}

# Hands files to the session's user; a user's own session has them already.
give_to_user() {
  [ "$PLK_DESKTOP_NAMESPACE" = root ] || return 0
  chown "$SESSION_UID:$SESSION_GID" "$@"
}

# Starts sway headless on one output of WIDTH x HEIGHT, with XWayland; sets SESSION,
# SWAY_PID, WAYLAND_DISPLAY, SWAYSOCK and DISPLAY. Its log is OUT/sway.log.
start_sway() {
  local width=$1 height=$2 socket
  OUTPUT_WIDTH=$width
  OUTPUT_HEIGHT=$height
  new_session
  # No borders and no title bars: a tile is the client area itself. New windows split
  # the output top and bottom, so a second window halves the game's tile.
  cat >"$SESSION/sway.conf" <<CONF
output HEADLESS-1 resolution ${width}x${height} position 0 0 bg #203040 solid_color
default_border none
default_floating_border none
focus_follows_mouse no
default_orientation vertical
xwayland enable
CONF
  chmod 0644 "$SESSION/sway.conf"
  WAYLAND_DISPLAY="" DISPLAY="" SWAYSOCK="" exec_as_user env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$SESSION/sway.conf" >"$OUT/sway.log" 2>&1 &
  SWAY_PID=$!
  for _ in $(seq 1 100); do
    socket=$(cd "$SESSION/run" && ls wayland-[0-9] 2>/dev/null | head -n 1)
    SWAYSOCK=$(ls "$SESSION"/run/sway-ipc.*.sock 2>/dev/null | head -n 1)
    DISPLAY=$(cd /tmp/.X11-unix 2>/dev/null && ls X[0-9]* 2>/dev/null | head -n 1 | sed 's/^X/:/')
    if [ -n "$socket" ] && [ -n "$SWAYSOCK" ] && [ -n "$DISPLAY" ]; then
      WAYLAND_DISPLAY=$socket
      as_user swaymsg -t get_version >/dev/null 2>&1 && break
    fi
    kill -0 "$SWAY_PID" 2>/dev/null || fail "sway did not start: $(tail -n 3 "$OUT/sway.log")"
    sleep 0.1
  done
  as_user swaymsg -t get_version >/dev/null 2>&1 || fail "sway did not answer on its socket"
  export WAYLAND_DISPLAY SWAYSOCK DISPLAY
  note "sway on $WAYLAND_DISPLAY, XWayland on $DISPLAY, ${width}x${height}"
}

# Starts the tests' pointer client on the seat and keeps it for the whole test; the
# pointer then exists before the game binds its seat. POINTER_PID is set.
start_pointer() {
  local client=$1
  mkfifo "$SESSION/pointer.in"
  chmod 0644 "$SESSION/pointer.in"
  exec_as_user "$client" "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT" <"$SESSION/pointer.in" >"$OUT/pointer.log" 2>&1 &
  POINTER_PID=$!
  exec 7>"$SESSION/pointer.in"
  for _ in $(seq 1 50); do
    grep -q '^ready' "$OUT/pointer.log" 2>/dev/null && return 0
    kill -0 "$POINTER_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "the virtual pointer did not start: $(cat "$OUT/pointer.log")"
}

# Sends one command to the pointer ("move X Y", "click left", ...) and waits until the
# compositor has taken it.
pointer() {
  local before
  before=$(wc -l <"$OUT/pointer.log")
  echo "$*" >&7
  for _ in $(seq 1 50); do
    [ "$(wc -l <"$OUT/pointer.log")" -gt "$before" ] && break
    sleep 0.02
  done
  tail -n 1 "$OUT/pointer.log" | grep -q '^ok ' || fail "the pointer did not take '$*': $(tail -n 1 "$OUT/pointer.log")"
}

# The Linux key code of each key the tests press, as a real keyboard sends it.
key_code() {
  case $1 in
    Escape) echo 1 ;;
    Return) echo 28 ;;
    Control_L) echo 29 ;;
    Shift_L) echo 42 ;;
    Alt_L) echo 56 ;;
    *) fail "no key code known for $1" ;;
  esac
}

# Keys through a virtual keyboard made for the occasion: wtype's arguments (-P KEY
# presses, -p KEY releases), after a lead that lets the game bind the new keyboard,
# and held a moment after them: the keyboard goes when wtype ends, and the game's
# window loses the keyboard focus with it.
# wtype numbers the keys of its keymap in the order they are first named. SDL's X11
# driver reads a key's scancode off its key code by the table of the keymap it found at
# start, so through XWayland a key must arrive at its real code: each key is named at
# its place first, the places between filled with other keys, all only released
# (which presses nothing).
keys() {
  local arg slots=() fillers=() order=() code i places=0
  for arg in "$@"; do
    case $arg in -P|-p) continue ;; esac
    code=$(key_code "$arg") || exit 1
    slots[code - 1]=$arg
    [ "$code" -gt "$places" ] && places=$code
  done
  for i in {a..z} {0..9} F{13..35}; do fillers+=("$i"); done
  for ((i = 0; i < places; i++)); do
    order+=(-p "${slots[i]:-${fillers[i]}}")
  done
  as_user wtype "${order[@]}" -s 800 "$@" -s 300 || fail "wtype could not type $*"
}

# Starts the game as the session's user, on SDL's default video driver (XWayland) or
# on DRIVER; GAME_PID is set; its audio goes to OUT/audio.raw through SDL's disk
# driver, its output to OUT/game.log.
start_game() {
  local game=$1 driver=${2:-}
  : >"$OUT/audio.raw"
  give_to_user "$OUT/audio.raw"
  exec_as_user env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/audio.raw" ${driver:+SDL_VIDEODRIVER=$driver} \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus "$game" >"$OUT/game.log" 2>&1 &
  GAME_PID=$!
}

# The game's window in sway's tree, as shell assignments: wx, wy (its content on the
# output), ww, wh (its size), wtype_ (floating_con or con), wfull (1 when sway shows
# it full screen), wshell (xwayland or xdg_shell). False when there is none.
game_node() {
  local found
  found=$(as_user swaymsg -t get_tree 2>/dev/null | jq -r '
    [recurse(.nodes[]?, .floating_nodes[]?) | select(.name == "Plinkaroo" and (.pid != null))] | last
    | select(. != null)
    | "wx=\(.rect.x + .window_rect.x) wy=\(.rect.y + .window_rect.y) ww=\(.window_rect.width) wh=\(.window_rect.height) wkind=\(.type) wfull=\(.fullscreen_mode) wshell=\(.shell)"') || return 1
  [ -n "$found" ] || return 1
  eval "$found"
}

# Waits up to SECONDS (10) for the game's window; fails when none comes.
wait_for_window() {
  local seconds=${1:-10}
  for _ in $(seq 1 $((seconds * 10))); do
    game_node && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window appeared: $(tail -n 3 "$OUT/game.log")"
    sleep 0.1
  done
  fail "no window titled Plinkaroo appeared"
}

# Waits until the game's window is "W H" ("any" size will do) and, given a second
# argument, of that kind: con (tiled), floating_con, or full for sway's full screen;
# fails after 5 s.
wait_for_size() {
  local want=$1 kind=${2:-}
  for _ in $(seq 1 50); do
    if game_node && { [ "$want" = any ] || [ "$ww $wh" = "$want" ]; }; then
      case $kind in
        "") return 0 ;;
        full) [ "$wfull" = 1 ] && return 0 ;;
        *) [ "$wkind" = "$kind" ] && [ "$wfull" = 0 ] && return 0 ;;
      esac
    fi
    sleep 0.1
  done
  fail "the window did not become $want ${kind} (it is ${ww:-?} x ${wh:-?}, ${wkind:-none}, full screen ${wfull:-?})"
}

# A screenshot of the output: OUT/NAME.png.
screenshot() {
  as_user grim - >"$OUT/$1.png" 2>/dev/null || fail "grim took no screenshot"
}

# Mean brightness (0..1) of a rectangle of the screenshot NAME: X Y W H.
brightness() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "an empty rectangle ${w}x${h} of $name"
  convert "$OUT/$name.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -format '%[fx:mean]' info:
}

is_dark() { awk -v b="$1" 'BEGIN{exit !(b < 0.002)}'; }
is_lit() { awk -v b="$1" 'BEGIN{exit !(b > 0.02)}'; }

# The picture fills the 16:9 part of the game's window and the rest is black: the
# animation band (frame-buffer rows 8 to 135) is lit at its left and right ends and
# in its middle, and each bar wider than a pixel is black. A picture drawn at its own
# size in a larger window leaves the ends of the band unlit; one stretched over the
# whole window lights the bars.
expect_letterbox() {
  local name=$1 b band_y band_h edge
  game_node || fail "$name: no game window"
  picture_in_client
  # The compositor draws the pointer into the picture it gives grim: it waits over
  # the middle of the picture, which is lit anyway.
  pointer move $((wx + fx + fw / 2)) $((wy + fy + fh / 2))
  screenshot "$name"
  band_y=$((wy + fy + fh * 8 / 144 + 2))
  band_h=$((fh * 128 / 144 - 4))
  edge=$((fw / 25))
  for part in "left $((wx + fx + 1))" "middle $((wx + fx + fw / 2 - edge / 2))" "right $((wx + fx + fw - edge - 1))"; do
    b=$(brightness "$name" "${part#* }" "$band_y" "$edge" "$band_h")
    is_lit "$b" || fail "$name: the picture's ${part%% *} end at ${fw}x${fh}+${fx}+${fy} of the ${ww}x${wh} window is dark ($b)"
  done
  expect_black_bars "$name"
}

# True when the last second of the game's recording holds sound.
sound_in_last_second() {
  [ -s "$OUT/audio.raw" ] && tail -c 88200 "$OUT/audio.raw" | od -An -v -tx1 | grep -q '[1-9a-f]'
}

# Waits up to SECONDS for the game to end and checks that it ended with exit code 0;
# the second argument says what ended it.
expect_clean_exit() {
  local seconds=$1 what=$2 code
  for _ in $(seq 1 $((seconds * 10))); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$GAME_PID" 2>/dev/null && fail "$what did not end the game"
  wait "$GAME_PID"
  code=$?
  GAME_PID=
  [ "$code" -eq 0 ] || fail "the game exited with $code after $what: $(tail -n 3 "$OUT/game.log")"
  note "$what ended the game with exit code 0"
}

# Ends what the test started; the namespace takes anything left.
end_session() {
  exec 7>&- 2>/dev/null
  local pid
  for pid in "${GAME_PID:-}" "${OTHER_PID:-}" "${POINTER_PID:-}" "${XVFB_PID:-}" "${SWAY_PID:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  return 0
}
