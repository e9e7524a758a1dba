#!/usr/bin/env bash
# The real binary's command line: --help and --version print on stdout and exit 0, a
# bad delay or an unknown option prints the mistake and the usage on stderr and exits 2,
# all before any display is opened; a good delay starts the game.
# Each exit is tried with no display at all, where the start-up checks would fail with
# "Can't initialise graphics" and exit 1, and on SDL's invisible video driver, where a
# game that went on would still be running when the timeout stops it (exit code 124).
# test_command_line.sh GAME VERSION
set -u
GAME=$1 VERSION=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the game for at most SECONDS with the variable (unset when VALUE is "-") and
# the video driver DRIVER ("-": none named, so no display), and sets code, out and err.
# run_on DRIVER SECONDS VALUE ARGS...
run_on() {
  local driver=$1 seconds=$2 value=$3
  shift 3
  local unset=(-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR) set=(SDL_AUDIODRIVER=dummy)
  if [ "$value" = - ]; then unset+=(-u PLINKAROO_AUDIO_DELAY_MS); else set+=(PLINKAROO_AUDIO_DELAY_MS="$value"); fi
  if [ "$driver" = - ]; then unset+=(-u SDL_VIDEODRIVER); else set+=(SDL_VIDEODRIVER="$driver"); fi
  env "${unset[@]}" "${set[@]}" timeout "$seconds" "$GAME" "$@" >"$work/out" 2>"$work/err"
  code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
# An exit, tried both ways: the two must give the same exit code and the same output.
# run SECONDS VALUE ARGS... (sets code, out and err)
run() {
  run_on - "$@"
  local bare_code=$code bare_out=$out bare_err=$err
  run_on dummy "$@"
  [ "$bare_code" = "$code" ] && [ "$bare_out" = "$out" ] && [ "$bare_err" = "$err" ] \
    || fail "'${*:3}' with '$2': exit code $bare_code with no display ($bare_err), $code on the dummy driver ($err)"
}

run 10 - --version
[ "$code" -eq 0 ] || fail "--version exited with $code ($err)"
[ "$out" = "plinkaroo $VERSION" ] || fail "--version printed '$out', not 'plinkaroo $VERSION'"
[ -z "$err" ] || fail "--version wrote on stderr: $err"
echo "command line: --version prints 'plinkaroo $VERSION', exit 0"

run 10 junk --help
[ "$code" -eq 0 ] || fail "--help exited with $code ($err)"
[ -z "$err" ] || fail "--help wrote on stderr: $err"
for part in 'Usage: plinkaroo [--audio-delay MS]' '--audio-delay=MS' 'PLINKAROO_AUDIO_DELAY_MS' \
            'Left Alt+Return' 'Escape'; do
  grep -qF -- "$part" "$work/out" || fail "--help does not say '$part'"
done
echo "command line: --help prints the usage, the options and the keys, exit 0"

# Each mistake: the arguments, the variable, and what the first line on stderr must say.
mistakes=(
  "--audio-delay abc|-|'abc' is not a whole number of milliseconds"
  "--audio-delay 12x|-|'12x' is not a whole number of milliseconds"
  "--audio-delay=501|-|'501' is out of range"
  "--audio-delay -201|-|'-201' is out of range"
  "--audio-delay|-|--audio-delay needs a value"
  "--audio-delay=|-|--audio-delay needs a value"
  "--audio-delay abc --audio-delay 60|-|'abc' is not a whole number of milliseconds"
  "--fullscreen|-|unknown option '--fullscreen'"
  "extra|-|unexpected argument 'extra'"
  "|1.5|PLINKAROO_AUDIO_DELAY_MS: '1.5' is not a whole number"
  "|900|PLINKAROO_AUDIO_DELAY_MS: '900' is out of range"
)
for case in "${mistakes[@]}"; do
  IFS='|' read -r args value message <<<"$case"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run 10 "$value" $args
  [ "$code" -eq 2 ] || fail "'$args' with '$value': exit code $code, not 2 ($err)"
  [ -z "$out" ] || fail "'$args' with '$value' wrote on stdout: $out"
  head -n 1 "$work/err" | grep -qF -- "$message" || fail "'$args' with '$value': stderr says '$err', not '$message'"
  grep -qF 'Usage: plinkaroo' "$work/err" || fail "'$args' with '$value': no usage on stderr"
  grep -q "Can't" "$work/err" && fail "'$args' with '$value' reached the start-up checks: $err"
done
echo "command line: ${#mistakes[@]} mistakes, each said on stderr with the usage, exit 2"

# Good values start the game: it is still running when the timeout stops it.
for case in "--audio-delay -200|-" "--audio-delay=500|-" "|250" "--audio-delay 0|junk"; do
  IFS='|' read -r args value <<<"$case"
  # shellcheck disable=SC2086
  run_on dummy 2 "$value" $args
  [ "$code" -eq 124 ] || fail "'$args' with '$value': the game exited with $code instead of running ($err)"
done
echo "command line: good delays start the game"
