#!/usr/bin/env bash
# Plays the game on the headless backend and writes the README's three screenshots
# into docs/: the title screen, a game in play and the end-of-song screen, each as the
# 768 x 432 window shows it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' build/CMakeCache.txt 2>/dev/null || true)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="${testing:-OFF}" >/dev/null
cmake --build build --target screenshots
build/tools/screenshots docs
