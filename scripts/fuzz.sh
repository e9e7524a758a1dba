#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan, leak detection) in
# build-fuzz and runs the three at once, one core each, for SECONDS (default 60),
# starting from the seeds in tests/fuzz/corpus. Fails on any crash, leak, read out of
# bounds, undefined behaviour, input slower than 10 s, or allocation past 256 MiB.
# What a run found: build-fuzz/fuzz-artifacts/TARGET/; its log: build-fuzz/fuzz-logs/.
# Usage: scripts/fuzz.sh [SECONDS]
set -eu
seconds=${1:-60}
cd "$(dirname "$0")/.."
top=$PWD
out=$top/build-fuzz
targets="fuzz_image fuzz_sound fuzz_game_data"

# clang with its libFuzzer runtime (the fuzz set: clang, libclang-rt-14-dev).
scripts/install-deps.sh fuzz

# The assets of the ordinary build when there are some; else the fuzz build makes them.
prebuilt=""
[ -f "$top/build/assets/frameSheet.png" ] && prebuilt="-DPLK_PREBUILT_ASSETS=$top/build/assets"
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLK_FUZZ=ON -DBUILD_TESTING=OFF $prebuilt >/dev/null
cmake --build "$out" -j 4 --target fuzz_targets

mkdir -p "$out/fuzz-logs"
pids=""
for t in $targets; do
  mkdir -p "$out/fuzz-corpus/$t" "$out/fuzz-artifacts/$t"
  # New inputs go to build-fuzz/fuzz-corpus; the kept seeds are only read.
  "$out/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
    -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$out/fuzz-artifacts/$t/" \
    "$out/fuzz-corpus/$t" "tests/fuzz/corpus/$t" >"$out/fuzz-logs/$t.log" 2>&1 &
  pids="$pids $!"
done

status=0
set -- $pids
for t in $targets; do
  if wait "$1"; then result=ok; else result=FAILED; status=1; fi
  shift
  log="$out/fuzz-logs/$t.log"
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "$t: $result; ${runs:-?} runs, ${speed:-?} per second; last: $last"
  if [ "$result" = FAILED ]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 | sed 's/^/  /'
  fi
done
exit $status
