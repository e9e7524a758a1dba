#!/usr/bin/env bash
# The layering check catches each kind of breach: a copy of the source tree gets one
# planted breach at a time, and the check must fail naming it; the clean copy passes.
# check_layers_breaches.sh TOP
set -u
top=$1
check="$top/tests/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# case "WHAT THE CHECK SAYS" FILE LINE: the breach is LINE appended to FILE (created
# when missing) in a fresh copy.
case_of() {
  local says=$1 file=$2 line=$3 tree="$work/tree" out
  rm -rf "$tree"
  mkdir -p "$tree"
  cp -r "$top/game" "$top/presentation" "$top/content" "$top/platform" "$top/assetgen" "$top/tests" "$top/bench" "$tree/"
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >>"$tree/$file"
  if out=$(bash "$check" "$tree" 2>&1); then
    echo "FAIL: the check passed with '$line' in $file"; status=1
  elif ! grep -qF "$says" <<<"$out"; then
    echo "FAIL: '$line' in $file: the check did not say '$says':"; echo "$out"; status=1
  fi
}

rm -rf "$work/tree"; mkdir -p "$work/tree"
cp -r "$top/game" "$top/presentation" "$top/content" "$top/platform" "$top/assetgen" "$top/tests" "$top/bench" "$work/tree/"
bash "$check" "$work/tree" >/dev/null || { echo "FAIL: the clean tree does not pass"; status=1; }

case_of "game code includes a platform library" game/main.cpp '#include <SDL.h>'
case_of "game code includes a platform library" presentation/text.cpp '#include <vorbis/vorbisfile.h>'
case_of "game code includes a backend's or an output's own header" game/main.cpp '#include "platform/headless/headless.h"'
case_of "game code includes a backend's or an output's own header" content/loaders.cpp '#include "platform/sound/pulseaudio/pulse_output.h"'
case_of "platform code outside the service" platform/stray.cpp '// a file of no service'
case_of "platform code outside the service" platform/sdl/extra/deep.cpp '// a folder under a backend'
case_of "SDL outside platform/sdl" platform/display/drawing.cpp '#include <SDL.h>'
case_of "SDL outside platform/sdl" platform/headless/headless_sound.cpp '#include "SDL_audio.h"'
case_of "libpng or zlib outside" platform/sound/mixer.cpp '#include <png.h>'
case_of "libvorbis or libogg outside platform/sound" platform/display/png_decode.cpp '#include <vorbis/codec.h>'
case_of "libpipewire outside platform/sound/pipewire" platform/sound/pulseaudio/pulse_output.cpp '#include <pipewire/pipewire.h>'
case_of "libpulse outside platform/sound/pulseaudio" platform/sdl/sdl_sound.cpp '#include <pulse/pulseaudio.h>'
case_of "emscripten outside platform/web" platform/sdl/sdl_display.cpp '#include <emscripten.h>'
case_of "a service's portable part includes a backend or an output" platform/sound/mixer.cpp '#include "platform/sound/pipewire/pipewire_output.h"'
case_of "a service's portable part includes a backend or an output" platform/input/key_snapshot.cpp '#include "platform/sdl/sdl_internal.h"'
case_of "platform/headless includes another backend" platform/headless/headless_sound.cpp '#include "platform/sdl/sdl_internal.h"'
case_of "platform/sdl includes another backend" platform/sdl/sdl_sound.cpp '#include "platform/headless/headless.h"'
case_of "a backend without the desktop servers includes a native output" platform/headless/headless_sound.cpp '#include "platform/sound/pipewire/pipewire_output.h"'
case_of "extern in a .cpp" game/main.cpp 'extern int stray;'

[ $status -eq 0 ] && echo "layer breaches: each one caught"
exit $status
