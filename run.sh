#!/usr/bin/env bash
# Builds the game and starts it; the arguments go to the game (./run.sh --audio-delay 40).
# The game builds in build-play/, without the tests, so that it never changes the
# build/ folder the tests and the contributors' hand-made build use.
# What building needs: when cmake, a build tool, the compilers, pkg-config and every
# library (as pkg-config names them: scripts/install-deps.sh --modules) are there, it
# builds with them and installs nothing, on any distribution. Otherwise, on Debian, it
# installs the play set first (scripts/install-deps.sh play); elsewhere it says what
# is missing and stops.
# The build's own output goes to stderr, so that stdout is the game's alone.
set -eu
cd "$(dirname "$0")"

found() { command -v "$1" >/dev/null 2>&1; }
# What building needs that is not there, one a line.
missing() {
  local module
  found cmake || echo cmake
  found ninja || found make || echo "ninja or make"
  found "${CC:-cc}" || found gcc || found clang || echo "a C compiler (cc)"
  found "${CXX:-c++}" || found g++ || found clang++ || echo "a C++ compiler (c++)"
  if found pkg-config; then
    for module in $(scripts/install-deps.sh --modules); do
      pkg-config --exists "$module" || echo "$module"
    done
  else
    echo pkg-config
  fi
}

lacking=$(missing)
if [ -n "$lacking" ]; then
  if found apt-get; then
    scripts/install-deps.sh play >&2
  else
    {
      echo "run.sh: building the game needs what is not here:"
      sed 's/^/  /' <<<"$lacking"
      echo "Install them from your distribution's packages (README.md, \"Other distributions\" names"
      echo "the libraries as pkg-config knows them), then run ./run.sh again."
    } >&2
    exit 1
  fi
fi

# Ninja when it is there, else Make; a folder configured before keeps the generator it
# has. Either builds on every core.
generator=()
if [ ! -f build-play/CMakeCache.txt ] && found ninja; then generator=(-G Ninja); fi
cmake -S . -B build-play "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-play --target plinkaroo --parallel "$(nproc)" >&2
exec build-play/plinkaroo "$@"
