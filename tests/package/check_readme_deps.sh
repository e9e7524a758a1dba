#!/usr/bin/env bash
# README.md names the packages of each set as scripts/install-deps.sh installs them:
# the play set whole, the test, fuzz and web sets by what they add to it; and, for other
# distributions, the libraries as pkg-config names them, as run.sh looks for them.
# check_readme_deps.sh SOURCE_DIR
set -u
SOURCE=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

deps=$(sed -n '/<!-- deps -->/,/<!-- \/deps -->/p' "$SOURCE/README.md")
[ -n "$deps" ] || fail "README.md has no list of dependencies between <!-- deps --> and <!-- /deps -->"
play=$("$SOURCE/scripts/install-deps.sh" --list play) || fail "install-deps.sh --list play failed"
for set in play test fuzz web; do
  want=$("$SOURCE/scripts/install-deps.sh" --list "$set") || fail "install-deps.sh --list $set failed"
  [ "$set" = play ] || want=$(printf '%s\n' "$want" | grep -vxF -f <(printf '%s\n' "$play"))
  # The web set adds npm only where node came without one; README says so in words.
  [ "$set" = web ] && want=$(printf '%s\n' "$want" | grep -vx npm)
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

modules=$(sed -n '/<!-- modules -->/,/<!-- \/modules -->/p' "$SOURCE/README.md" | grep -o '`[^`]*`' | tr -d '`' | sort)
[ -n "$modules" ] || fail "README.md has no list of libraries between <!-- modules --> and <!-- /modules -->"
sed -n '/^## Other distributions$/,/^## /p' "$SOURCE/README.md" | grep -q '<!-- modules -->' \
  || fail "README's list of libraries is not in its \"Other distributions\" section, where run.sh points"
want=$("$SOURCE/scripts/install-deps.sh" --modules | sort) || fail "install-deps.sh --modules failed"
[ "$modules" = "$want" ] || fail "README.md's libraries differ from install-deps.sh --modules:
  README:          $(echo $modules)
  install-deps.sh: $(echo $want)"
echo "readme: the libraries for other distributions as run.sh looks for them ($(echo "$modules" | wc -l))"
