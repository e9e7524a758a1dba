#!/usr/bin/env bash
# Builds everything and runs every test: platform, unit, scenario, asset, rules and
# package tests, the end-to-end tests in a virtual X server, then the platform, unit and
# scenario tests again under AddressSanitizer and UndefinedBehaviorSanitizer with the
# fault tests of the real game built so, and the platform and scenario tests under
# ThreadSanitizer.
# --soak also plays the soak's thousand games under AddressSanitizer (a few minutes).
set -eu
cd "$(dirname "$0")"
soak=0
for arg in "$@"; do
  case $arg in
    --soak) soak=1 ;;
    *) echo "usage: $0 [--soak]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" -LE '^soak$'

# The sanitizer build embeds the assets the first build generated.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=ON -DBUILD_TESTING=ON \
  -DPLK_PREBUILT_ASSETS="$PWD/build/assets" >/dev/null
cmake --build build-sanitize -j "$jobs" \
  --target platform_tests unit_tests scenario_tests soak_tests plinkaroo song_check fault_driver
# Leaks inside system libraries are not ours: suppressed, so that an exit code means something.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L 'platform|unit|scenario'
# The fault tests of the real game, again with the sanitized game.
ctest --test-dir build-sanitize --output-on-failure \
  -R '^e2e\.test_(x_server_gone|termination_signals|key_chord_tap|audio_device_loss|focus_loss|mode_toggles|frame_stall|library_exit)$'

# ThreadSanitizer cannot share a build with AddressSanitizer: a third folder.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=thread -DBUILD_TESTING=ON \
  -DPLK_PREBUILT_ASSETS="$PWD/build/assets" >/dev/null
cmake --build build-tsan -j "$jobs" --target platform_tests scenario_tests soak_tests
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L 'platform|scenario'

if [ "$soak" -eq 1 ]; then
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L '^soak$'
fi
