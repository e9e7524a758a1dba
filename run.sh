#!/usr/bin/env bash
# Builds the game (installing what building and playing needs) and starts it; the
# arguments go to the game (./run.sh --audio-delay 40).
# The game builds in build-play/, without the tests, so that it never changes the
# build/ folder the tests and README's hand-made build use.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh play
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-play --target plinkaroo
exec build-play/plinkaroo "$@"
