#!/usr/bin/env bash
# The builds a new contributor makes do not trap each other: run.sh's play build and
# CONTRIBUTING's "Build by hand" (the folder the tests use) are separate folders, in
# either order the contributors' folder keeps its tests, and an old folder configured
# without tests gets them back from CONTRIBUTING's command; README's hand build for other
# distributions is run.sh's folder without the tests. And test.sh's test runs fail on a
# selection that matches no test, rather than passing with none.
# The commands are taken as they stand from run.sh, README.md, CONTRIBUTING.md and
# test.sh, and run on folders of a temporary directory (configure only, no build).
# test_contributor_builds.sh SOURCE_DIR
set -u
SOURCE=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play=$(grep -m1 -E '^cmake -S \. -B ' "$SOURCE/run.sh")
[ -n "$play" ] || fail "run.sh configures no build folder (no 'cmake -S . -B' line)"
by_hand=$(sed -n '/^## Build by hand$/,/^## /p' "$SOURCE/CONTRIBUTING.md" | grep -m1 -E '^cmake -S \. -B ')
[ -n "$by_hand" ] || fail "CONTRIBUTING's \"Build by hand\" has no 'cmake -S . -B' line"

# Runs a configure line of the source's in `dir`, the source tree named in full.
configure() {
  local dir=$1 line=$2
  (cd "$dir" && eval "${line/ -S . / -S \"\$SOURCE\" }" >/dev/null 2>"$work/configure.err") \
    || fail "'$line' failed: $(cat "$work/configure.err")"
}
folder_of() { sed -E 's/^cmake -S \. -B ([^ ]+).*/\1/' <<<"$1"; }
testing_in() { sed -n 's/^BUILD_TESTING:BOOL=//p' "$1/CMakeCache.txt"; }
lists_tests() { ctest --test-dir "$1" -N 2>/dev/null | grep -q 'Test *#[0-9]*: rules\.layers$'; }

tests_dir=$(folder_of "$by_hand")
play_dir=$(folder_of "$play")
[ "$tests_dir" != "$play_dir" ] || fail "run.sh and CONTRIBUTING's hand-made build share the folder $tests_dir"

# run.sh first, then CONTRIBUTING's; and CONTRIBUTING's first, then run.sh.
for order in "play by_hand" "by_hand play"; do
  dir=$work/${order// /-}
  mkdir -p "$dir"
  for step in $order; do configure "$dir" "${!step}"; done
  [ "$(testing_in "$dir/$tests_dir")" = ON ] || fail "after $order, $tests_dir has BUILD_TESTING $(testing_in "$dir/$tests_dir")"
  lists_tests "$dir/$tests_dir" || fail "after $order, ctest lists no test in $tests_dir"
done
echo "builds: run.sh in $play_dir/, CONTRIBUTING's in $tests_dir/ with its tests, in either order"

# README's hand build for other distributions: run.sh's folder, without the tests, with
# CMake's own generator (no Ninja needed).
other=$(sed -n '/^## Other distributions$/,/^## /p' "$SOURCE/README.md" | grep -m1 -E '^cmake -S \. -B ')
[ -n "$other" ] || fail "README's \"Other distributions\" has no 'cmake -S . -B' line"
[ "$(folder_of "$other")" = "$play_dir" ] || fail "README's hand build for other distributions is in $(folder_of "$other"), run.sh's in $play_dir"
mkdir -p "$work/other"
configure "$work/other" "$other"
[ "$(testing_in "$work/other/$play_dir")" = OFF ] || fail "README's hand build for other distributions builds the tests"
echo "builds: README's hand build for other distributions is run.sh's $play_dir/, without the tests"

# A folder an older run.sh left without tests.
old=$work/old
mkdir -p "$old"
(cd "$old" && cmake -S "$SOURCE" -B "$tests_dir" -G Ninja -DBUILD_TESTING=OFF >/dev/null 2>&1) || fail "configuring the old folder failed"
configure "$old" "$by_hand"
lists_tests "$old/$tests_dir" || fail "CONTRIBUTING's command leaves a folder configured without tests without them"
echo "builds: CONTRIBUTING's command turns the tests back on in a folder built without them"

# test.sh's run_tests on a selection that matches nothing.
runner=$(sed -n '/^run_tests() {$/,/^}$/p' "$SOURCE/test.sh")
[ -n "$runner" ] || fail "test.sh has no run_tests"
grep -nE '^[^#]*\bctest ' "$SOURCE/test.sh" | grep -v -- '--no-tests=error' \
  && fail "test.sh runs ctest above outside run_tests, where an empty selection passes"
(
  set -euo pipefail  # as test.sh runs
  results=$work/results run_output=$work/run_output
  eval "$runner"
  run_tests check "$old/$tests_dir" -L '^no such label$' >"$work/empty.out" 2>&1
) && fail "test.sh's run_tests passed a selection with no test: $(cat "$work/empty.out")"
echo "test.sh: a selection that matches no test fails"
