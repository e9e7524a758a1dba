#!/usr/bin/env bash
# Builds the libraries the browser version links (zlib, libpng, libogg, libvorbis) for
# WebAssembly with emscripten, from Debian's own source packages, and prints the folder
# they were installed into (its include/ and lib/).
#
# emscripten's ports cannot serve here (Debian freezes emscripten's cache, and they would
# be downloaded), so the sources come through apt-get source, with a private apt state
# of their own: no deb-src line is added to the system's sources and no root is needed.
# Both the sources and the built libraries are kept in a cache folder, so only the first
# run fetches and builds (about a minute); a new emscripten, a new source version or a
# change of this script builds again beside the old build.
#
#   scripts/web-libs.sh          fetch and build what is missing; print the prefix
#   PLK_WEB_CACHE=DIR            the cache folder (default: ~/.cache/plinkaroo-web)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${PLK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plinkaroo-web}
packages="zlib libpng1.6 libogg libvorbis"
jobs=${PLK_JOBS:-6}
mkdir -p "$cache"
log() { echo "web-libs: $*" >&2; }

for tool in emcc emconfigure emmake apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { log "$tool is missing: scripts/install-deps.sh web installs it"; exit 1; }
done

# --- the sources: apt-get source with an apt state of our own, once ---------------
sources=$cache/sources
fetch_sources() {
  local apt=$cache/apt codename uris line
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$sources"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  # The same mirrors and suites as the system's own binary packages.
  uris=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null | sort -u)
  [ -n "$uris" ] || uris="http://deb.debian.org/debian/ $codename"
  : >"$apt/sources.list"
  while read -r line; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${line% *} ${line#* } main" >>"$apt/sources.list"
  done <<<"$uris"
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o Debug::NoLocking=1)
  [ "$(id -u)" -eq 0 ] && options+=(-o APT::Sandbox::User=root)  # root's downloads may write here
  log "fetching the Debian source packages: $packages"
  apt-get -qq "${options[@]}" update
  # shellcheck disable=SC2086
  (cd "$sources" && apt-get -qq "${options[@]}" source --download-only $packages >/dev/null)
  touch "$sources/fetched"
}
[ -f "$sources/fetched" ] || fetch_sources

# The source package's .dsc in the cache (the newest, should several be there).
dsc_of() { find "$sources" -maxdepth 1 -name "$1_*.dsc" | sort -V | tail -n 1; }
for p in $packages; do
  [ -n "$(dsc_of "$p")" ] || { log "no source of $p in $sources (remove the folder to fetch again)"; exit 1; }
done

# --- the build, keyed by emscripten's version, the sources and this script ----------
key=$( { emcc --version | head -n 1; for p in $packages; do basename "$(dsc_of "$p")"; done; cat "$0"; } |
  sha256sum | cut -c1-16)
prefix=$cache/libs-$key
if [ -f "$prefix/built" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/work-$key
rm -rf "$cache"/work-* "$prefix"
mkdir -p "$work" "$prefix"
# -O2 and no threads: the page runs on one thread (no cross-origin isolation needed).
export CFLAGS="-O2"
# emcc's optimising link runs acorn from Debian's node modules; node runs its output only
# without its experimental fetch.
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
unpack() {  # unpack PACKAGE: the Debian source tree, patches applied, in $work; its path
  local dsc
  dsc=$(dsc_of "$1")
  (cd "$work" && dpkg-source --no-check -x "$dsc" "$1" >/dev/null 2>&1)
  echo "$work/$1"
}

buildlog=$work/build.log
# quietly COMMAND...: runs it with its output in the build log; on a failure, its end.
quietly() {
  "$@" >>"$buildlog" 2>&1 && return 0
  log "failed: $* (the end of $buildlog:)"
  tail -n 30 "$buildlog" >&2
  exit 1
}
configure() { quietly emconfigure ./configure --prefix="$prefix" "$@"; }
log "building for WebAssembly into $prefix"
# zlib: its configure (CMake would need win32/, which Debian's tarball leaves out).
cd "$(unpack zlib)"
configure --static
quietly emmake make -j "$jobs" libz.a
quietly emmake make install
# libogg: its configure (its CMake size check finds no 16-bit type under emscripten).
cd "$(unpack libogg)"
configure --host=wasm32 --disable-shared
quietly emmake make -j "$jobs" install
# libvorbis: its configure, told where libogg is.
cd "$(unpack libvorbis)"
configure --host=wasm32 --disable-shared --disable-docs --disable-examples --disable-oggtest \
  OGG_CFLAGS="-I$prefix/include" OGG_LIBS="-L$prefix/lib -logg"
quietly emmake make -j "$jobs" install
# libpng: its configure, against that zlib.
cd "$(unpack libpng1.6)"
configure --host=wasm32 --disable-shared --disable-hardware-optimizations \
  CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
quietly emmake make -j "$jobs" install
cd "$cache"

for lib in libz.a libpng16.a libogg.a libvorbis.a libvorbisfile.a; do
  [ -f "$prefix/lib/$lib" ] || { log "the build left no $lib"; exit 1; }
done
rm -rf "$work"
touch "$prefix/built"
log "built"
echo "$prefix"
