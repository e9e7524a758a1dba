#!/usr/bin/env bash
# Every test CTest lists has a readable, stable name: letters, digits and _ . / - only,
# so no value bytes, pointers or spaces that change from build to build; and no
# parameterised case known only by its index (each suite passes a name generator); and
# none so long that ctest's lines, padded to the longest name, pass 200 columns.
# check_test_names.sh CTEST BUILD_DIR
set -u
CTEST=$1 BUILD=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# ctest writes Testing/Temporary/LastTest.log in the folder it lists, even with -N: list
# a copy of the folder's test files instead, so the log of the suite running this test
# is kept. The copies include the tests gtest found from the build folder itself.
listed=$(mktemp -d)
trap 'rm -rf "$listed"' EXIT
(cd "$BUILD" && find . -name CTestTestfile.cmake) | while read -r file; do
  mkdir -p "$listed/$(dirname "$file")"
  cp "$BUILD/$file" "$listed/$file"
done
listing=$("$CTEST" --test-dir "$listed" -N) || fail "ctest -N failed"
names=$(printf '%s\n' "$listing" | sed -n 's/^ *Test  *#[0-9]*: //p')
[ -n "$names" ] || fail "ctest lists no test"
unreadable=$(printf '%s\n' "$names" | grep -vE '^[A-Za-z0-9_./-]+$')
[ -z "$unreadable" ] || fail "names with spaces, value bytes or other marks:
$unreadable"
numbered=$(printf '%s\n' "$names" | grep -E '/[0-9]+$')
[ -z "$numbered" ] || fail "parameterised cases named only by their index (give the suite a name generator):
$numbered"
long=$(printf '%s\n' "$names" | awk 'length($0) > 140')
[ -z "$long" ] || fail "names longer than 140 characters:
$long"
echo "test names: $(printf '%s\n' "$names" | wc -l) readable, the longest $(printf '%s\n' "$names" | awk '{ if (length($0) > m) m = length($0) } END { print m }') characters"
