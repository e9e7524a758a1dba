#!/usr/bin/env bash
# run.sh as a player meets it off Debian: with no apt-get (nor dpkg or sudo) on the PATH.
# With every library there it builds the game from a clean tree and starts it, and
# stdout is the game's alone: `./run.sh --version` prints the version line and nothing
# of the build, cold or warm; the arguments and the exit code are the game's. With a
# tool or a library missing it names what is missing, builds nothing and exits 1.
# The tree is a copy of the source without its build folders; the cold build is real.
# test_run_sh.sh SOURCE_DIR VERSION
set -u
SOURCE=$1 VERSION=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"

tree=$work/tree
mkdir -p "$tree"
tar -C "$SOURCE" --anchored --exclude='./build*' --exclude=./.git --exclude=./pictures -cf - . | tar -C "$tree" -xf - \
  || fail "the source could not be copied"
[ -x "$tree/run.sh" ] || fail "no run.sh in the copied tree"

# A folder of links to every program on the PATH but those named: a PATH without them.
# path_without NAME...
path_without() {
  local left_out=" $* " bin dir file name
  bin=$(mktemp -d "$work/bin.XXXXXX")
  while read -r -d: dir; do
    [ -d "$dir" ] || continue
    for file in "$dir"/*; do
      name=${file##*/}
      [ -x "$file" ] && [ ! -d "$file" ] && [ ! -e "$bin/$name" ] || continue
      [[ $left_out == *" $name "* ]] || ln -s "$file" "$bin/$name"
    done
  done <<<"$PATH:"
  echo "$bin"
}
not_debian="apt apt-get apt-cache dpkg dpkg-query sudo"
plain_path=$(path_without $not_debian)
[ ! -e "$plain_path/apt-get" ] && [ -e "$plain_path/cmake" ] || fail "the PATH without apt-get could not be made"

# Runs run.sh in the tree with PATH, the variables given and the arguments; sets code,
# out and err. run PATH [VAR=VALUE...] -- ARGS...
run() {
  local path=$1 vars=()
  shift
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  (cd "$tree" && env PATH="$path" "${vars[@]}" ./run.sh "$@") >"$work/out" 2>"$work/err"
  code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# Each lack: the PATH's missing programs (besides apt-get's), a variable, and what
# run.sh must name.
mkdir -p "$work/no-pc-files"
lacks=(
  "||sdl2 libpng vorbisfile vorbisenc vorbis ogg libpipewire-0.3 libpulse"
  "pkg-config||pkg-config"
  "cmake||cmake"
  "ninja make||ninja or make"
)
for lack in "${lacks[@]}"; do
  IFS='|' read -r programs variable names <<<"$lack"
  if [ -n "$programs" ]; then
    # shellcheck disable=SC2086
    path=$(path_without $not_debian $programs)
    run "$path" -- --version
  else
    run "$plain_path" PKG_CONFIG_LIBDIR="$work/no-pc-files" -- --version
  fi
  shown="${programs:-no libraries} missing"
  [ "$code" -eq 1 ] || fail "$shown: run.sh exited with $code, not 1 ($err)"
  [ -z "$out" ] || fail "$shown: run.sh wrote on stdout: $out"
  for name in $names; do
    [ "$name" = or ] && continue
    grep -qE -- "^  (.* )?$name( .*)?\$" "$work/err" || fail "$shown: run.sh does not name '$name': $err"
  done
  grep -qF 'Other distributions' "$work/err" || fail "$shown: run.sh does not point to README's \"Other distributions\": $err"
  [ ! -e "$tree/build-play" ] || fail "$shown: run.sh started a build anyway"
done
echo "run.sh: without apt-get, names what is missing (${#lacks[@]} cases), builds nothing, exit 1"

# Everything there: a cold build, the game's line alone on stdout.
run "$plain_path" -- --version
[ "$code" -eq 0 ] || fail "the cold build without apt-get failed (exit $code): $(tail -n 20 "$work/err")"
[ "$out" = "plinkaroo $VERSION" ] || fail "stdout of a cold './run.sh --version' is not the version line alone: $out"
grep -q 'plinkaroo' "$work/err" || fail "the cold build said nothing on stderr: did it build? $err"
[ "$(sed -n 's/^BUILD_TESTING:BOOL=//p' "$tree/build-play/CMakeCache.txt")" = OFF ] \
  || fail "run.sh's build-play/ was configured with the tests"
echo "run.sh: builds from a clean tree without apt-get; stdout of --version is 'plinkaroo $VERSION' alone"

run "$plain_path" -- --version
[ "$code" -eq 0 ] && [ "$out" = "plinkaroo $VERSION" ] \
  || fail "stdout of a warm './run.sh --version' is not the version line alone (exit $code): $out"
run "$plain_path" -- --audio-delay abc
[ "$code" -eq 2 ] || fail "'./run.sh --audio-delay abc' exited with $code, not the game's 2"
[ -z "$out" ] || fail "'./run.sh --audio-delay abc' wrote on stdout: $out"
grep -qF "'abc' is not a whole number" "$work/err" || fail "the game's own message did not come through: $err"
echo "run.sh: warm, the version line alone; the game's arguments and exit code pass through"

# README's install for a player, as it stands, into the home of this test: the game,
# its desktop entry and icons where the desktop looks, its manual page where man finds
# it through ~/.local/bin on the PATH.
install_line=$(sed -n '/^## Install$/,/^## /p' "$SOURCE/README.md" | grep -m1 -E '^cmake --install build-play ')
[ -n "$install_line" ] || fail "README's \"Install\" has no 'cmake --install build-play' line"
(cd "$tree" && eval "$install_line") >"$work/install.log" 2>&1 || fail "'$install_line' failed: $(tail -n 5 "$work/install.log")"
local_dir=$HOME/.local
[ "$("$local_dir/bin/plinkaroo" --version)" = "plinkaroo $VERSION" ] || fail "the installed ~/.local/bin/plinkaroo does not run"
entry=$(ls "$local_dir"/share/applications/*.desktop 2>/dev/null | head -n 1)
[ -n "$entry" ] || fail "no desktop entry in ~/.local/share/applications"
[ "$(PATH="$local_dir/bin:/usr/bin:/bin" command -v "$(sed -n 's/^Exec=//p' "$entry" | cut -d' ' -f1)")" = "$local_dir/bin/plinkaroo" ] \
  || fail "the desktop entry's Exec is not the installed game with ~/.local/bin on the PATH"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$local_dir/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48x48 icon $icon in ~/.local/share/icons/hicolor"
page=$(env -i HOME="$HOME" PATH="$local_dir/bin:/usr/bin:/bin" man -w plinkaroo 2>&1) \
  || fail "man does not find the installed manual page: $page"
[ "$page" = "$local_dir/share/man/man6/plinkaroo.6" ] || fail "man finds $page, not the one installed in ~/.local"
echo "run.sh: README's install puts the game, its desktop entry, icons and manual page in ~/.local, where they are found"
