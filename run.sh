#!/usr/bin/env bash
# Builds the game (installing what the build needs) and starts it.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target plinkaroo
exec build/plinkaroo
