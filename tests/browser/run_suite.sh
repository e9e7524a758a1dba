#!/usr/bin/env bash
# Runs one suite of the browser tests (SUITE.test.js) with node's test runner, after
# installing playwright-core from the lock file when it is missing or the lock changed.
# The site must have been built (./web.sh build).
#   run_suite.sh SUITE REFERENCE_FRAME_TOOL ASSET_DIR [NAME_PATTERN]
#                            NAME_PATTERN: only the suite's tests whose names it
#                            matches (a regular expression), so that its long games
#                            can run side by side as tests of their own
#   run_suite.sh --install   only the installing (test.sh does it before the tests run,
#                            with npm's cache in the home, which the tests never touch)
set -eu
suite=$1
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
if ! cmp -s package-lock.json node_modules/.plk-installed-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.plk-installed-lock
fi
[ "$suite" = --install ] && exit 0
export PLK_REFERENCE_FRAME=$2 PLK_ASSET_DIR=$3
[ -z "${4:-}" ] && exec node --test "$suite.test.js"
# A pattern that matches nothing would skip every test and pass.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
node --test --test-reporter=tap --test-name-pattern="$4" "$suite.test.js" | tee "$report"
status=${PIPESTATUS[0]}
grep -q '^# pass [1-9]' "$report" || { echo "run_suite.sh: no test of $suite.test.js that matches \"$4\" passed" >&2; [ "$status" -ne 0 ] || status=1; }
exit "$status"
