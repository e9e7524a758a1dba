#!/usr/bin/env bash
# Installs the built game into a temporary folder as a package would, stripped, and
# checks what lands there: the binary without its symbols, the desktop entry and the
# metainfo passing their validators and naming each other, the binary and the icons,
# each icon of its folder's size, the manual page rendering cleanly and naming every
# option the game's --help does, the licence, and the build's version as the newest
# release of the metainfo and of the changelog and in the manual page.
# test_install.sh CMAKE BUILD_DIR SOURCE_DIR VERSION APP_ID BUILT_GAME
set -u
CMAKE=$1 BUILD=$2 SOURCE=$3 VERSION=$4 ID=$5 GAME=$6

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "package: $*"; }
for tool in desktop-file-validate appstreamcli readelf od groff; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root "$CMAKE" --install "$BUILD" --prefix /usr --strip >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "cmake --install --strip failed"; }
usr=$root/usr

# The binary, stripped: no symbol table and no debug sections, where the build's has them.
bin=$usr/bin/plinkaroo
[ -x "$bin" ] || fail "no executable usr/bin/plinkaroo"
readelf -S -W "$GAME" | grep -q ' \.symtab ' || fail "the built game has no symbol table to strip"
sections=$(readelf -S -W "$bin")
if printf '%s\n' "$sections" | grep -qE ' \.(symtab|debug_[a-z]+) '; then
  fail "the installed binary is not stripped: $(printf '%s\n' "$sections" | grep -oE '\.(symtab|debug_[a-z]+)' | tr '\n' ' ')"
fi
note "usr/bin/plinkaroo stripped: $(stat -c %s "$bin") bytes, built $(stat -c %s "$GAME")"

# The desktop entry.
desktop=$usr/share/applications/$ID.desktop
[ -f "$desktop" ] || fail "no usr/share/applications/$ID.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
printf '%s\n' "$out" | grep -qiE 'error|warning' && fail "desktop-file-validate: $out"
note "desktop-file-validate: passed"
entry() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_name=$(entry Exec | cut -d' ' -f1)
[ -x "$usr/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', which is not installed in usr/bin"
[ "$(entry Icon)" = "$ID" ] || fail "the desktop entry's icon is '$(entry Icon)', not $ID"

# The icons: each named after the game, its picture the size of its folder.
icons=0
for dir in "$usr"/share/icons/hicolor/*x*; do
  [ -d "$dir" ] || continue
  size=${dir##*/}
  icon=$dir/apps/$ID.png
  [ -f "$icon" ] || fail "no icon $ID.png in hicolor/$size"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 ))
  height=$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))
  [ "${width}x${height}" = "$size" ] || fail "the icon in hicolor/$size is ${width}x${height}"
  icons=$((icons + 1))
done
[ $icons -gt 0 ] || fail "no icon installed under usr/share/icons/hicolor"
note "$icons icons, each of its folder's size"

# The metainfo: valid, on its own and beside the desktop entry, and naming what is there.
metainfo=$usr/share/metainfo/$ID.metainfo.xml
[ -f "$metainfo" ] || fail "no usr/share/metainfo/$ID.metainfo.xml"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $out"
note "appstreamcli validate and validate-tree: passed"
tag() { sed -n "s:.*<$1[^>]*>\([^<]*\)</$1>.*:\1:p" "$metainfo" | head -n 1; }
[ "$(tag id)" = "$ID" ] || fail "the metainfo's id is '$(tag id)', not $ID"
[ "$(tag launchable)" = "$ID.desktop" ] || fail "the metainfo launches '$(tag launchable)', not $ID.desktop"
[ -x "$usr/bin/$(tag binary)" ] || fail "the metainfo provides the binary '$(tag binary)', which is not installed"

# The manual page, in section 6 as games are: rendered by groff with every warning on,
# it says nothing on stderr, and it has an entry for each option and variable --help lists.
manpage=$usr/share/man/man6/plinkaroo.6
[ -f "$manpage" ] || fail "no usr/share/man/man6/plinkaroo.6"
rendered=$(groff -man -Tutf8 -ww "$manpage" 2>"$work/groff.err") || fail "groff failed on the manual page: $(cat "$work/groff.err")"
[ -s "$work/groff.err" ] && fail "groff warns on the manual page: $(cat "$work/groff.err")"
plain=$(printf '%s\n' "$rendered" | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g; s/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g')
help=$("$bin" --help) || fail "the installed game's --help failed"
options=$(printf '%s\n' "$help" | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*|PLINKAROO_[A-Z_]+' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "the game's --help names no option"
# Each has an entry of its own: a tag line (indented 7) in OPTIONS or ENVIRONMENT.
tags=$(printf '%s\n' "$plain" | sed -n '/^OPTIONS$/,/^EXIT STATUS$/p' | sed -n '/^ENVIRONMENT$/b; /^KEYS$/,$d; /^       [^ ]/p')
for option in $options; do
  printf '%s\n' "$tags" | grep -qE -- "(^|[ ,])$option([ ,=]|\$)" \
    || fail "the manual page has no entry for $option, which --help lists (its entries: $(echo $tags))"
done
man_version=$(sed -n 's/^\.TH .*"Plinkaroo \([^"]*\)".*/\1/p' "$manpage")
[ "$man_version" = "$VERSION" ] || fail "the manual page is of version '$man_version', the build's $VERSION"
note "manual page: renders without warnings, names $(echo $options), version $VERSION"

# The version: the newest release of the metainfo and of the changelog.
release=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release" = "$VERSION" ] || fail "the metainfo's newest release is '$release', the build's version $VERSION"
# Changes not yet released gather under "## Unreleased" above the newest version.
logged=$(sed -n 's/^## \([^ ]*\).*/\1/p' "$SOURCE/CHANGELOG.md" | grep -vx Unreleased | head -n 1)
[ "$logged" = "$VERSION" ] || fail "the changelog's newest entry is '$logged', the build's version $VERSION"
note "version $VERSION in the metainfo and the changelog"

# The licence and the changelog go with the game.
for f in LICENSE CHANGELOG.md; do
  cmp -s "$SOURCE/$f" "$usr/share/doc/plinkaroo/$f" || fail "usr/share/doc/plinkaroo/$f is not the source's $f"
done
note "installed: $(cd "$root" && find . -type f | sort | tr '\n' ' ')" | fold -s -w 160
