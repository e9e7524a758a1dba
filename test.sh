#!/usr/bin/env bash
# Builds everything and runs every test: platform, unit, scenario, asset and rules
# tests, the end-to-end tests in a virtual X server, then the platform, unit and
# scenario tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# fault tests of the real game with the game built so.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The sanitizer build embeds the assets the first build generated.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=ON \
  -DPLK_PREBUILT_ASSETS="$PWD/build/assets" >/dev/null
cmake --build build-sanitize -j "$jobs" --target platform_tests unit_tests scenario_tests plinkaroo song_check fault_driver
# Leaks inside system libraries are not ours: suppressed, so that an exit code means something.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L 'platform|unit|scenario'
# The fault tests of the real game, again with the sanitized game.
ctest --test-dir build-sanitize --output-on-failure -R '^e2e\.test_(x_server_gone|termination_signals|key_chord_tap|audio_device_loss|focus_loss|mode_toggles|frame_stall|library_exit)$'
