#!/usr/bin/env bash
# With no display to open the game must say so and stop, not run unseen: no DISPLAY
# and no WAYLAND_DISPLAY (nor a Wayland socket) give "Can't initialise graphics" and exit code 1 at once.
# A driver that shows nothing still runs when SDL_VIDEODRIVER asks for it by name.
# Under the message, stderr says why in SDL's words (the box keeps the message alone).
set -u
GAME=$1
OUT=$2/no_display
mkdir -p "$OUT"
rm -f "$OUT"/*.out "$OUT"/*.err "$OUT"/*.raw
. "$(dirname "$0")/xsession.sh"

# Runs the game with no display for at most SECONDS; prints its exit code (124: it
# was still running). run_without_display SECONDS LOG [VARIABLE=VALUE...]
run_without_display() {
  local seconds=$1 log=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/audio.raw" "$@" \
    timeout "$seconds" "$GAME" >"$OUT/$log.out" 2>"$OUT/$log.err"
  echo $?
}

start=$(date +%s%N)
code=$(run_without_display 10 fallback)
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$code" -eq 1 ] || fail "with no display the game exited with $code, not 1 ($(cat "$OUT/fallback.err"))"
[ "$elapsed_ms" -lt 5000 ] || fail "the game took $elapsed_ms ms to give up on the display"
grep -q "Can't initialise graphics" "$OUT/fallback.err" || fail "no \"Can't initialise graphics\" on stderr"
note "no display: \"Can't initialise graphics\", exit code 1 after $elapsed_ms ms"

# The line under the message: the reason of the step that failed, not SDL's later
# clean-up ("... has not been initialized") nor an error left by an earlier step.
# Each case: the log, the message, a pattern the reason must match, and the variables.
reason_under() { awk -v m="$1" 'found { print; exit } index($0, m) { found = 1 }' "$2"; }
while IFS='|' read -r log message pattern vars; do
  # shellcheck disable=SC2086
  code=$(run_without_display 10 "$log" $vars)
  [ "$code" -eq 1 ] || fail "$log: the game exited with $code, not 1"
  grep -q "^Error: $message\$" "$OUT/$log.err" || fail "$log: no \"$message\" on stderr ($(cat "$OUT/$log.err"))"
  reason=$(reason_under "Error: $message" "$OUT/$log.err")
  printf '%s\n' "$reason" | grep -qE "^  SDL: $pattern" ||
    fail "$log: the line under \"$message\" is \"$reason\", not a reason matching \"$pattern\""
  note "$log: \"$message\", then \"$reason\""
done <<'CASES'
fallback|Can't initialise graphics|.*"offscreen".* shows nothing|
x11_asked|Can't initialise graphics|x11 not available|SDL_VIDEODRIVER=x11
no_audio|Can't initialise audio|.*'nosuch' not available|SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuch
CASES

# Asked for by name, alone or in a list, an invisible driver runs the game: still
# running when the timeout stops it.
for asked in dummy "x11,offscreen"; do
  code=$(run_without_display 3 "asked_${asked//,/_}" SDL_VIDEODRIVER="$asked")
  [ "$code" -eq 124 ] || fail "SDL_VIDEODRIVER=$asked: the game exited with $code instead of running"
  grep -q "Can't initialise graphics" "$OUT/asked_${asked//,/_}.err" && fail "SDL_VIDEODRIVER=$asked was refused"
  note "SDL_VIDEODRIVER=$asked runs the game"
done
echo "e2e no display: ok"
