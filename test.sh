#!/usr/bin/env bash
# Builds everything and runs every test, in phases that each print a banner: the build;
# the platform, unit, scenario, asset, rules and package tests; the sound outputs on real
# PipeWire and PulseAudio servers, the end-to-end tests in virtual X servers and the
# other desktops under compositors, side by side, each test with servers of its own;
# the browser version in headless chromium; the sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer) with the platform, unit and scenario tests and the fault
# tests of the real game built so; the ThreadSanitizer build with the platform and
# scenario tests. At the start: the time it is expected to take; at the end: the time
# of each phase, the slowest tests, and the phase that failed.
# No test writes into the home: every phase runs with an empty home of its own, which
# must still be empty when the phase ends.
# --soak also plays the soak's thousand games under AddressSanitizer (a few minutes).
set -euo pipefail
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

# The time of the last whole run that passed here, "SECONDS CORES", written at its end.
times_file=build/test-times.txt
# What a run costs, fitted to whole runs on 15 cores (321 s) and on 2 (962 s) before the
# browser's tests joined: about 220 s that more cores do not shorten (the song played
# through in real time, the servers' and the game's own waits, the single-threaded soak
# under ThreadSanitizer) and about 1,480 core-seconds of building and testing shared
# among the cores. The browser's add about 60 s of the first kind: the site's build, and
# the clock's timing after the song played through in chromium (188 s against the
# desktop's 146 s).
expected=$((280 + 1480 / jobs))
last=""
if [ -r "$times_file" ]; then
  read -r last_seconds last_cores <"$times_file" || true
  [ "${last_cores:-}" = "$jobs" ] && [ -n "${last_seconds:-}" ] &&
    last=$(printf '; the last whole run here took %d min %02d s' $((last_seconds / 60)) $((last_seconds % 60)))
fi
# On a machine busy with other work (the load is the number of processes that want a
# core) the parts in real time stretch too.
read -r load _ </proc/loadavg
printf 'test.sh: %d cores, load %s; expected to take about %d min on a machine at rest%s\n' "$jobs" "$load" \
  $(((expected + 30) / 60)) "$last"

# "SECONDS NAME (BUILD_DIR)" of every test run, for the slowest tests at the end.
results=$(mktemp)
run_output=$(mktemp)
# The home every phase runs with: empty, and read-only to a user (root writes anyway,
# and is caught by the check). The tests that start programs get scratch homes of their
# own (tests/isolated.sh); a test that writes into the home it was given shows here.
# The builds keep their caches (the web build's libraries, npm's packages) in the real
# home: real_home runs a command with it.
real=(HOME="$HOME" XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$HOME/.config}" XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}"
  XDG_DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}" XDG_STATE_HOME="${XDG_STATE_HOME:-$HOME/.local/state}")
real_home() { env "${real[@]}" "$@"; }
test_home=$(mktemp -d)
chmod 555 "$test_home"
export HOME="$test_home"
export XDG_CONFIG_HOME="$test_home/.config" XDG_CACHE_HOME="$test_home/.cache"
export XDG_DATA_HOME="$test_home/.local/share" XDG_STATE_HOME="$test_home/.local/state"
phases=()        # "SECONDS NAME" of each phase finished
phase_name=""    # the phase running now
phase_start=0
suite_start=$(date +%s)

# Fails the phase running now when anything was written into the tests' home.
home_untouched() {
  local written
  written=$(find "$test_home" -mindepth 1 2>/dev/null | sed -n '1,10p')
  [ -z "$written" ] && return 0
  printf '\nFAIL: a test wrote into the home it was given:\n%s\n' "${written//$test_home/\~}" >&2
  return 1
}

# Ends the phase running now (if any) and starts the next: phase NAME.
phase() {
  home_untouched || exit 1
  finish_phase
  phase_name=$1
  phase_start=$(date +%s)
  printf '\n==== %s (%s, %d s into the run)\n' "$phase_name" "$(date +%H:%M:%S)" $((phase_start - suite_start))
}
finish_phase() {
  [ -n "$phase_name" ] && phases+=("$(($(date +%s) - phase_start)) $phase_name")
  phase_name=""
}

# The time of each phase and the slowest tests; on a failure, the phase that failed.
summary() {
  local status=$?
  set +e
  local failed=$phase_name
  finish_phase
  printf '\n==== summary\n'
  local p
  for p in "${phases[@]}"; do
    printf '%6d s  %s\n' "${p%% *}" "${p#* }"
  done
  printf '%6d s  in all\n' $(($(date +%s) - suite_start))
  if [ -s "$results" ]; then
    printf '\nThe slowest tests:\n'
    sort -rn "$results" | sed -n '1,12p' | while read -r seconds name; do printf '%8.1f s  %s\n' "$seconds" "$name"; done
  fi
  rm -f "$results" "$run_output" "$run_output.status"
  chmod 755 "$test_home" && rm -rf "$test_home"
  if [ "$status" -ne 0 ]; then
    printf '\ntest.sh FAILED in: %s (exit code %d)\n' "${failed:-the set-up}" "$status"
  else
    printf '\ntest.sh: every test passed\n'
    [ "$soak" -eq 0 ] && echo "$(($(date +%s) - suite_start)) $jobs" >"$times_file"
  fi
  exit "$status"
}
trap summary EXIT

# Runs ctest in a build folder: a selection that matches no test fails rather than
# passing unseen. Each run's log is kept beside ctest's own as LastTest-NAME.log.
# run_tests NAME BUILD_DIR CTEST_ARGUMENTS...
run_tests() {
  local name=$1 dir=$2 status
  shift 2
  { status=0; ctest --test-dir "$dir" --no-tests=error --output-on-failure "$@" || status=$?
    echo "$status" >"$run_output.status"; } | tee "$run_output"
  status=$(cat "$run_output.status")
  sed -nE "s/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) [ .*]+[A-Za-z].* ([0-9]+\.[0-9]+) sec\$/\2 \1 ($dir)/p" \
    "$run_output" >>"$results"
  cp "$dir/Testing/Temporary/LastTest.log" "$dir/Testing/Temporary/LastTest-$name.log" 2>/dev/null || true
  return "$status"
}

phase "build (release)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"

phase "tests (release): platform, unit, scenario, assets, rules, package"
run_tests tests build -j "$jobs" -LE '^(soak|e2e|servers|desktops|browser)$'

# The browser version: web.sh builds it (the libraries for WebAssembly come from a cache
# after the first run), and the browser tests' node packages are installed.
phase "build (the browser version)"
PLK_WEB_ASSETS="$PWD/build/assets" real_home ./web.sh build
real_home tests/browser/run_suite.sh --install

# Each test starts an X server, a compositor, sound servers or a browser of its own,
# which nothing else reaches (tests/isolated.sh; the desktops' in namespaces of their
# own): they run side by side, the whole song played through setting the pace; of the
# browser's, the two that time the page's sound run one after the other.
phase "real sound servers, the real game and the browser version (release: PipeWire, PulseAudio, Xvfb, sway, chromium)"
run_tests servers-e2e build -j "$jobs" -L '^(servers|e2e|desktops|browser)$'

# The sanitizer build embeds the assets the first build generated.
phase "build (AddressSanitizer and UBSan)"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=ON -DBUILD_TESTING=ON \
  -DPLK_PREBUILT_ASSETS="$PWD/build/assets" >/dev/null
cmake --build build-sanitize -j "$jobs" \
  --target platform_tests unit_tests scenario_tests soak_tests plinkaroo song_check fault_driver
# Leaks inside system libraries are not ours: suppressed, so that an exit code means something.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

phase "tests (AddressSanitizer and UBSan): platform, unit, scenario"
run_tests tests build-sanitize -j "$jobs" -L 'platform|unit|scenario'

phase "fault tests of the real game (AddressSanitizer and UBSan, Xvfb)"
run_tests e2e build-sanitize -j "$jobs" \
  -R '^e2e\.test_(x_server_gone|termination_signals|key_chord_tap|audio_device_loss|focus_loss|mode_toggles|frame_stall|library_exit)$'

# ThreadSanitizer cannot share a build with AddressSanitizer: a third folder.
phase "build (ThreadSanitizer)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=thread -DBUILD_TESTING=ON \
  -DPLK_PREBUILT_ASSETS="$PWD/build/assets" >/dev/null
cmake --build build-tsan -j "$jobs" --target platform_tests scenario_tests soak_tests

phase "tests (ThreadSanitizer): platform, scenario"
run_tests tests build-tsan -j "$jobs" -L 'platform|scenario'

if [ "$soak" -eq 1 ]; then
  phase "soak (AddressSanitizer and UBSan)"
  run_tests soak build-sanitize -j "$jobs" -L '^soak$'
fi
home_untouched || exit 1
finish_phase
