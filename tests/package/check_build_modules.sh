#!/usr/bin/env bash
# The libraries run.sh looks for before it builds (scripts/install-deps.sh --modules)
# are the ones the game's build requires of pkg-config: those of every REQUIRED
# pkg_check_modules in the CMakeLists.txt files outside tests/, the only ones a build
# with -DBUILD_TESTING=OFF reads. A library added to the build and not to the list
# would let run.sh start a build that cannot succeed, instead of saying what is missing.
# check_build_modules.sh SOURCE_DIR
set -u
SOURCE=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

lists=$(cd "$SOURCE" && find . -name CMakeLists.txt -not -path './build*' -not -path './tests/*' | sort)
[ -n "$lists" ] || fail "no CMakeLists.txt in $SOURCE"
# The modules named after IMPORTED_TARGET (or after REQUIRED) up to the closing bracket.
required=$(cd "$SOURCE" && cat $lists | tr '\n' ' ' | grep -oE 'pkg_check_modules\([^)]*\)' | grep -w REQUIRED |
  sed -E 's/^pkg_check_modules\( *[A-Za-z0-9_]+ +//; s/\)$//' | tr ' ' '\n' |
  grep -vxE 'REQUIRED|QUIET|IMPORTED_TARGET|GLOBAL|NO_CMAKE_PATH|NO_CMAKE_ENVIRONMENT_PATH|' | LC_ALL=C sort -u)
[ -n "$required" ] || fail "the build requires no library of pkg-config: the CMakeLists.txt files were not read"
listed=$("$SOURCE/scripts/install-deps.sh" --modules | LC_ALL=C sort -u) || fail "install-deps.sh --modules failed"
[ "$required" = "$listed" ] || fail "install-deps.sh --modules differs from what the build requires:
  the build:       $(echo $required)
  install-deps.sh: $(echo $listed)"
echo "modules: run.sh looks for the $(echo "$required" | wc -l) libraries the build requires: $(echo $required)"
