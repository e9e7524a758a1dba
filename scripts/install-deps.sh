#!/usr/bin/env bash
# Installs the Debian packages of the named sets, those that are missing:
#   play  building and playing the game (run.sh, scripts/pictures.sh)
#   test  play, and what the tests add (test.sh)
#   fuzz  play, and clang with its libFuzzer runtime (scripts/fuzz.sh)
#   web   play (the generators build natively), and emscripten, node and chromium for
#         the browser version and its tests (web.sh)
# With no set named, play. Runs apt-get as root, or through sudo for a user, and does
# nothing when every package is installed.
# An install never changes what a desktop session starts: the user units that the new
# packages enable for every user (Debian's sound servers do) are put back as they were.
#   scripts/install-deps.sh --list SET...  the packages of the sets, one a line
#   scripts/install-deps.sh --modules      the libraries the game builds with, as
#                                          pkg-config names them (on any distribution)
# A new set: its packages in a variable NAME_only beside the others, a line in the case
# below, and a line in README's list of sets.
set -eu

play="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libvorbis-dev libogg-dev libpipewire-0.3-dev libpulse-dev"
# GoogleTest; a virtual X server, synthetic input, window queries and screenshots for the
# end-to-end tests, a window manager for the maximise and close-box test and a tiling
# one for the letterbox in a window of its choosing; the validators of the installed
# desktop entry and metainfo; groff to render the manual page and man to find it where
# README's install puts it; real sound servers
# (PipeWire with WirePlumber and pipewire-pulse, PulseAudio, their tools, a private
# session bus) for the sound-timing tests, which start them themselves; for the tests
# on other desktops, a headless tiling Wayland compositor with XWayland, its
# screenshots, keys and window tree (read as JSON), a second compositor that can run
# with no seat, the loopback of the tests' own network namespace and what builds the
# tests' virtual-pointer client.
test_only="libgtest-dev xvfb xdotool x11-utils imagemagick openbox i3-wm wmctrl desktop-file-utils appstream groff-base man-db pipewire pipewire-bin pipewire-pulse wireplumber pulseaudio pulseaudio-utils dbus-daemon sway xwayland grim wtype jq weston iproute2 libwayland-dev libwayland-bin"
fuzz_only="clang libclang-rt-14-dev"
# What the play set's -dev packages give pkg-config: the libraries of CMakeLists.txt's
# pkg_check_modules (the package test checks that the two agree).
play_modules="sdl2 libpng vorbisfile vorbisenc vorbis ogg libpipewire-0.3 libpulse"
# emscripten, and dpkg-dev to unpack the Debian sources of the libraries it builds
# (scripts/web-libs.sh); node for emcc, the page's server and the browser tests; npm
# where node came without one; Debian's chromium, which the browser tests drive.
web_only="emscripten dpkg-dev nodejs chromium"
command -v npm >/dev/null 2>&1 || web_only="$web_only npm"

# The folder of the user units enabled for every user (systemctl --global); the
# package tests point it at a fixture.
units_dir=${PLK_GLOBAL_USER_UNITS:-/etc/systemd/user}

case "${1:-}" in
  --modules) printf '%s\n' $play_modules; exit 0 ;;
  --list) list=1; shift ;;
  *) list=0 ;;
esac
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

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=""
for p in $packages; do
  installed "$p" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps.sh: no apt-get here, so these Debian packages cannot be installed:$missing" >&2
  echo "README.md (\"Other distributions\") says what to install instead." >&2
  exit 1
fi
# shellcheck disable=SC2086
echo "Installing:" $missing | fold -s -w 100
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi

# The enabled units, each "LINK<tab>TARGET", and the folders among them.
unit_links() { [ ! -d "$units_dir" ] || find "$units_dir" -type l -printf '%P\t%l\n' | LC_ALL=C sort; }
unit_folders() { [ ! -d "$units_dir" ] || find "$units_dir" -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort; }
links_before=$(unit_links)
folders_before=$(unit_folders)

# Puts the enabled units back as they were: what the install enabled is disabled (its
# link removed, as systemctl --global disable does) and what it disabled enabled again.
# Debian's packages keep a unit disabled so by the administrator on their upgrades.
keep_units() {
  local links link target folder disabled=""
  links=$(unit_links)
  [ "$links" = "$links_before" ] && return 0
  while IFS=$'\t' read -r link target; do
    [ -n "$link" ] || continue
    $as_root rm -f "$units_dir/$link"
    disabled="$disabled ${link##*/}"
  done < <(LC_ALL=C comm -13 <(printf '%s\n' "$links_before") <(printf '%s\n' "$links"))
  while IFS=$'\t' read -r link target; do
    [ -n "$link" ] || continue
    $as_root mkdir -p "$units_dir/$(dirname "$link")"
    $as_root ln -sfn "$target" "$units_dir/$link"
  done < <(LC_ALL=C comm -23 <(printf '%s\n' "$links_before") <(printf '%s\n' "$links"))
  LC_ALL=C comm -13 <(printf '%s\n' "$folders_before") <(unit_folders) | sort -r | while read -r folder; do
    [ -n "$folder" ] && $as_root rmdir --ignore-fail-on-non-empty "$units_dir/$folder"
  done
  if [ "$(unit_links)" != "$links_before" ]; then
    echo "install-deps.sh: the user units in $units_dir could not be put back as they were" >&2
    return 1
  fi
  # shellcheck disable=SC2086
  [ -z "$disabled" ] || echo "Kept the desktop's own user services; disabled again what the packages enabled:" \
    $(printf '%s\n' $disabled | sort -u)
}
# Also when the install fails or is interrupted.
trap 'keep_units || exit 1' EXIT
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
