#!/usr/bin/env bash
# Listing the test names leaves the build folder's ctest log alone: check_test_names.sh
# runs inside the suite, whose log (Testing/Temporary/LastTest.log) a contributor reads
# after a run. The fixture is a copy of the build folder's test files with a log of its own.
# test_names_keep_log.sh CTEST BUILD_DIR
set -u
CTEST=$1 BUILD=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fixture=$work/build
(cd "$BUILD" && find . -name CTestTestfile.cmake) | while read -r file; do
  mkdir -p "$fixture/$(dirname "$file")"
  cp "$BUILD/$file" "$fixture/$file"
done
mkdir -p "$fixture/Testing/Temporary"
log=$fixture/Testing/Temporary/LastTest.log
echo "the suite's own log" >"$log"

bash "$(dirname "$0")/check_test_names.sh" "$CTEST" "$fixture" >"$work/out" 2>&1 || fail "check_test_names.sh failed: $(cat "$work/out")"
[ "$(cat "$log")" = "the suite's own log" ] || fail "listing the test names rewrote LastTest.log: $(head -c 200 "$log")"
echo "test names: listed ($(cat "$work/out")), the suite's log kept"
