#!/usr/bin/env bash
# The browser version of the game.
#   ./web.sh build        builds it into build-web/site/: index.html with the game's .js
#                         and .wasm, a folder any static web host serves as it is
#   ./web.sh [PORT]       builds it, then serves it at http://127.0.0.1:PORT/ (8000)
# On Debian 12 it first installs what it needs (the `web` set of scripts/install-deps.sh:
# emscripten, nodejs, chromium for the tests) and, once, fetches Debian's sources of
# zlib, libpng, libogg and libvorbis and builds them for WebAssembly into a cache folder
# (~/.cache/plinkaroo-web, or PLK_WEB_CACHE) that later builds reuse.
# The assets come from a native build of the generators (build-web/native/), or from the
# folder PLK_WEB_ASSETS names.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
jobs=${PLK_JOBS:-6}

build() {
  scripts/install-deps.sh web
  # The assets are made by the generators built natively: the page embeds what they make,
  # those of another native build when PLK_WEB_ASSETS names its folder (test.sh's build/assets).
  local assets=${PLK_WEB_ASSETS:-}
  if [ -z "$assets" ]; then
    cmake -S . -B build-web/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-web/native -j "$jobs" --target assets
    assets=$top/build-web/native/assets
  fi
  local libs
  libs=$(scripts/web-libs.sh)
  # emcc's optimising link runs acorn from Debian's node modules; node runs emcc's
  # output (the embedding tool) only without its experimental fetch.
  export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
  emcmake cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPLK_WEB_LIBS="$libs" -DPLK_PREBUILT_ASSETS="$assets" -DPLK_WEB_SITE="$top/build-web/site" -DPLK_WEB_PROBE="$top/build-web/probe" >/dev/null
  cmake --build build-web/wasm -j "$jobs"
  unset NODE_OPTIONS
  echo "web.sh: the site is in build-web/site/"
}

case ${1:-} in
  build)
    build
    ;;
  ''|[0-9]*)
    port=${1:-8000}
    build
    exec node scripts/web-serve.js build-web/site "$port"
    ;;
  *)
    echo "usage: $0 [build | PORT]" >&2
    exit 2
    ;;
esac
