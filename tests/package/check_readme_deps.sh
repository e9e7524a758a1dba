#!/usr/bin/env bash
# README.md names the packages of each set as scripts/install-deps.sh installs them:
# the play set whole, the test and fuzz sets by what they add to it.
# check_readme_deps.sh SOURCE_DIR
set -u
SOURCE=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

deps=$(sed -n '/<!-- deps -->/,/<!-- \/deps -->/p' "$SOURCE/README.md")
[ -n "$deps" ] || fail "README.md has no list of dependencies between <!-- deps --> and <!-- /deps -->"
play=$("$SOURCE/scripts/install-deps.sh" --list play) || fail "install-deps.sh --list play failed"
for set in play test fuzz; do
  want=$("$SOURCE/scripts/install-deps.sh" --list "$set") || fail "install-deps.sh --list $set failed"
  [ "$set" = play ] || want=$(printf '%s\n' "$want" | grep -vxF -f <(printf '%s\n' "$play"))
  line=$(printf '%s\n' "$deps" | grep -m1 "^- \`$set\`")
  [ -n "$line" ] || fail "README.md lists no '$set' set"
  got=$(printf '%s\n' "${line#*:}" | grep -o '`[^`]*`' | tr -d '`')
  if [ "$(printf '%s\n' "$want" | sort)" != "$(printf '%s\n' "$got" | sort)" ]; then
    fail "README.md's '$set' set differs from install-deps.sh:
  README:          $(echo $got)
  install-deps.sh: $(echo $want)"
  fi
  echo "readme: the '$set' set as install-deps.sh has it ($(printf '%s\n' "$got" | wc -l) packages)"
done
