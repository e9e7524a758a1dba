#!/usr/bin/env bash
# Builds everything and runs every test: platform, unit, scenario, asset, rules and
# package tests, the end-to-end tests in a virtual X server, then the platform, unit and
# scenario tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The sanitizer build embeds the assets the first build generated.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=ON -DBUILD_TESTING=ON \
  -DPLK_PREBUILT_ASSETS="$PWD/build/assets" >/dev/null
cmake --build build-sanitize -j "$jobs" --target platform_tests unit_tests scenario_tests
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L 'platform|unit|scenario'
