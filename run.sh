#!/usr/bin/env bash
# Builds the game (installing what building and playing needs) and starts it.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh play
# A new build folder leaves the tests out; one that test.sh configured keeps them.
testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' build/CMakeCache.txt 2>/dev/null || true)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="${testing:-OFF}" >/dev/null
cmake --build build --target plinkaroo
exec build/plinkaroo
