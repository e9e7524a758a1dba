#!/usr/bin/env bash
# Installs the Debian packages of the named sets, those that are missing:
#   play  building and playing the game (run.sh, scripts/pictures.sh)
#   test  play, and what the tests add (test.sh)
#   fuzz  play, and clang with its libFuzzer runtime (scripts/fuzz.sh)
#   web   play (the generators build natively), and emscripten, node and chromium for
#         the browser version and its tests (web.sh)
# With no set named, play. Runs apt-get as root, or through sudo for a user, and does
# nothing when every package is installed.
# scripts/install-deps.sh --list SET... prints the packages of the sets, one a line.
set -eu

play="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libvorbis-dev libogg-dev libpipewire-0.3-dev libpulse-dev"
# GoogleTest; a virtual X server, synthetic input, window queries and screenshots for the
# end-to-end tests, a window manager for the maximise and close-box test and a tiling
# one for the letterbox in a window of its choosing; the validators of the installed
# desktop entry and metainfo; groff to render the manual page; real sound servers
# (PipeWire with WirePlumber and pipewire-pulse, PulseAudio, their tools, a private
# session bus) for the sound-timing tests.
test_only="libgtest-dev xvfb xdotool x11-utils imagemagick openbox i3-wm wmctrl desktop-file-utils appstream groff-base pipewire pipewire-bin pipewire-pulse wireplumber pulseaudio pulseaudio-utils dbus-daemon"
fuzz_only="clang libclang-rt-14-dev"
# emscripten, and dpkg-dev to unpack the Debian sources of the libraries it builds
# (scripts/web-libs.sh); node for emcc, the page's server and the browser tests; npm
# where node came without one; Debian's chromium, which the browser tests drive.
web_only="emscripten dpkg-dev nodejs chromium"
command -v npm >/dev/null 2>&1 || web_only="$web_only npm"

list=0
if [ "${1:-}" = "--list" ]; then list=1; shift; fi
[ $# -eq 0 ] && set -- play

packages=""
for set in "$@"; do
  case $set in
    play) packages="$packages $play" ;;
    test) packages="$packages $play $test_only" ;;
    fuzz) packages="$packages $play $fuzz_only" ;;
    web) packages="$packages $play $web_only" ;;
    *) echo "install-deps.sh: no set '$set' (play, test, fuzz or web)" >&2; exit 2 ;;
  esac
done
# shellcheck disable=SC2086
packages=$(printf '%s\n' $packages | awk '!seen[$0]++')

if [ $list -eq 1 ]; then
  echo "$packages"
  exit 0
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
# shellcheck disable=SC2086
echo "Installing:" $missing | fold -s -w 100
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
