#!/usr/bin/env bash
# The layering rules of the source tree; prints each breach and fails when there is one.
#  - game code (game/, presentation/, content/) includes no platform library, and of the
#    platform only the service headers: never a backend's or a sound output's own;
#  - the platform is a folder per service (display/, sound/, input/) with a backend
#    beside them (sdl/, headless/, web/) and the native sound outputs under sound/;
#  - each library is included where its code lives: SDL in sdl/, libpng in display/
#    (and in sdl/ for the window's icon), libvorbis and libogg in sound/, libpipewire in
#    sound/pipewire/, libpulse in sound/pulseaudio/, emscripten in web/;
#  - the services' portable parts include no backend and no output; a backend includes
#    no other backend;
#  - no .cpp declares extern (declare it in the owner's header).
# check_layers.sh [TOP]: TOP is the source tree (default: here).
set -u
top=${1:-.}
cd "$top" || exit 2
status=0

# breach TITLE LINES: prints the lines under the title when there are any.
breach() {
  [ -z "$2" ] && return 0
  echo "$1:"
  echo "$2"
  status=1
}

# includes PATTERN FILES...: the lines of FILES that include a header matching PATTERN.
includes() {
  local pattern=$1
  shift
  [ $# -eq 0 ] && return 0
  grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$@" /dev/null 2>/dev/null
}

# The files of folder DIR (not of its subfolders) or, with -r, of its whole tree.
sources_in() {
  local depth=(-maxdepth 1)
  [ "$1" = -r ] && { depth=(); shift; }
  [ -d "$1" ] || return 0
  find "$1" "${depth[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort
}

libraries='SDL|png\.h|pngconf|vorbis|ogg|zlib|pulse/|pipewire/|spa/|emscripten'
mapfile -t game < <(sources_in -r game; sources_in -r presentation; sources_in -r content)
breach "game code includes a platform library" "$(includes "$libraries" "${game[@]}")"
breach "game code includes a backend's or an output's own header" \
  "$(includes 'platform/(sdl|headless|web|sound/pipewire|sound/pulseaudio)/' "${game[@]}")"

# At the platform's top only what every service shares: its types, and the thread a
# service decodes ahead on.
strays=$(find platform -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) |
  grep -vE '^platform/((types|detached_task)\.h|(display|sound|input)/[^/]+|sound/(pipewire|pulseaudio)/[^/]+|(sdl|headless|web)/[^/]+)$' | sort)
breach "platform code outside the service, backend and output folders" "$strays"

mapfile -t platform_files < <(sources_in -r platform)
wrong_home() {  # wrong_home PATTERN HOME_REGEX: includes of PATTERN in files outside HOME_REGEX
  local pattern=$1 home=$2 f others=()
  for f in "${platform_files[@]}"; do [[ $f =~ $home ]] || others+=("$f"); done
  includes "$pattern" "${others[@]}"
}
breach "SDL outside platform/sdl" "$(wrong_home 'SDL' '^platform/sdl/')"
breach "libpng or zlib outside platform/display and the SDL window's icon" \
  "$(wrong_home 'png\.h|pngconf|zlib' '^platform/(display/|sdl/sdl_icon\.cpp$)')"
breach "libvorbis or libogg outside platform/sound" "$(wrong_home 'vorbis|ogg/' '^platform/sound/[^/]+$')"
breach "libpipewire outside platform/sound/pipewire" "$(wrong_home 'pipewire/|spa/' '^platform/sound/pipewire/')"
breach "libpulse outside platform/sound/pulseaudio" "$(wrong_home 'pulse/' '^platform/sound/pulseaudio/')"
breach "emscripten outside platform/web" "$(wrong_home 'emscripten' '^platform/web/')"

mapfile -t portable < <(sources_in platform/display; sources_in platform/sound; sources_in platform/input)
breach "a service's portable part includes a backend or an output" \
  "$(includes 'platform/(sdl|headless|web|sound/pipewire|sound/pulseaudio)/' "${portable[@]}")"
for backend in sdl headless web; do
  mapfile -t files < <(sources_in -r "platform/$backend")
  others=$(printf '%s\n' sdl headless web | grep -vx "$backend" | paste -sd '|')
  breach "platform/$backend includes another backend" "$(includes "platform/($others)/" "${files[@]}")"
done
mapfile -t files < <(sources_in -r platform/headless; sources_in -r platform/web)
breach "a backend without the desktop servers includes a native output" \
  "$(includes 'platform/sound/(pipewire|pulseaudio)/' "${files[@]}")"

externs=$(grep -rnE '^\s*extern\s' --include='*.cpp' game presentation content platform assetgen tests bench 2>/dev/null)
breach "extern in a .cpp (declare it in the owner's header)" "$externs"

[ $status -eq 0 ] && echo "layers: ok"
exit $status
