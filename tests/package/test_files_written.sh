#!/usr/bin/env bash
# What the real game leaves on disk, as its manual page says (FILES): nothing of its
# own; PulseAudio's client library, when the game looks for a PulseAudio server, makes
# its runtime folder: pulse/ in XDG_RUNTIME_DIR or, with that unset, a pulse-* folder
# among the temporary files and a <machine-id>-runtime link to it in ~/.config/pulse.
# Each run has a home, temporary folder and runtime folder of its own, no sound server
# to find and SDL's invisible video driver (no OpenGL, so no shader cache).
# test_files_written.sh GAME
set -u
GAME=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: what it is | the variables | the exit code | what must be left, one
# "PATH [LINK TARGET]" a line, with the folders run/, home/ and tmp/ (* as in the shell).
cases=(
  "looking for sound with no runtime folder|SDL_AUDIODRIVER=|1|home/.config
home/.config/pulse
home/.config/pulse/*-runtime -> tmp/pulse-*
tmp/pulse-*"
  "looking for sound in a runtime folder|SDL_AUDIODRIVER= XDG_RUNTIME_DIR=run|1|run/pulse"
  "playing on SDL's silent driver|SDL_AUDIODRIVER=dummy|124|"
  "playing on SDL's silent driver in a runtime folder|SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=run|124|"
)
number=0
for case in "${cases[@]}"; do
  IFS='|' read -r -d '' what variables want_code want <<<"$case"
  want=${want%$'\n'}
  number=$((number + 1))
  dir=$work/case$number
  mkdir -p "$dir/home" "$dir/tmp" "$dir/run"
  chmod 700 "$dir/run"
  set=()
  for variable in $variables; do
    name=${variable%%=*} value=${variable#*=}
    [ -n "$value" ] && [ "$value" != "${value#run}" ] && value=$dir/$value
    [ -n "$value" ] && set+=("$name=$value")
  done
  # Only what the case names: no display, no sound server, no runtime folder.
  # A game that plays is stopped after 3 s (exit code 124); one that cannot start
  # stops by itself at once.
  seconds=3
  [ "$want_code" -eq 124 ] || seconds=60
  (cd "$dir" && env -i PATH="$PATH" HOME="$dir/home" TMPDIR="$dir/tmp" SDL_VIDEODRIVER=dummy "${set[@]}" \
    timeout "$seconds" "$GAME" >"$work/out" 2>"$work/err")
  code=$?
  [ "$code" -eq "$want_code" ] || fail "$what: exit code $code, not $want_code: $(grep -v '^ALSA lib' "$work/err")"
  if [ "$want_code" -eq 1 ]; then
    grep -qF "Can't initialise audio" "$work/err" || fail "$what: the game did not look for sound: $(cat "$work/err")"
  fi
  left=$(cd "$dir" && find home tmp run -mindepth 1 | LC_ALL=C sort | while read -r path; do
    if [ -L "$path" ]; then echo "$path -> $(readlink "$path" | sed "s|^$dir/||")"; else echo "$path"; fi
  done)
  matched=1
  if [ "$(printf '%s\n' "$left" | grep -c .)" -ne "$(printf '%s\n' "$want" | grep -c .)" ]; then
    matched=0
  else
    while read -r -u 3 got && read -r -u 4 pattern; do
      # shellcheck disable=SC2053 # the pattern is a glob on purpose
      [[ $got == $pattern ]] || matched=0
    done 3<<<"$left" 4<<<"$want"
  fi
  [ "$matched" -eq 1 ] || fail "$what: the game left
${left:-nothing}
where the manual page says
${want:-nothing}"
done
echo "files: the game keeps none of its own; PulseAudio's client makes its runtime folder as the manual page says (${#cases[@]} cases)"
