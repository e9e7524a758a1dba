#!/usr/bin/env bash
# Renders pictures of the game's content into pictures/: the 256 frames through the
# dither as the game shows them, the title screen's layers, and both mixes of the
# song with the chart's beats marked, and the song's loudness bar by bar.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' build/CMakeCache.txt 2>/dev/null || true)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="${testing:-OFF}" >/dev/null
cmake --build build --target assets pictures_look pictures_sound
mkdir -p pictures
build/tools/pictures_look build/assets pictures
build/tools/pictures_sound build/assets pictures
echo "pictures written to pictures/"
