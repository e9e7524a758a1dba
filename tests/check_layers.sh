#!/usr/bin/env bash
# Fails when game code includes a platform library, or when a .cpp declares extern.
set -u
top=${1:-.}
cd "$top" || exit 2
status=0
leaks=$(grep -rnE '#\s*include\s*[<"](SDL|png\.h|pngconf|vorbis|ogg|zlib|pulse/|pipewire/|spa/)' game presentation content 2>/dev/null)
if [ -n "$leaks" ]; then
  echo "game code includes a platform library:"; echo "$leaks"; status=1
fi
externs=$(grep -rnE '^\s*extern\s' --include='*.cpp' game presentation content platform assetgen tests bench 2>/dev/null)
if [ -n "$externs" ]; then
  echo "extern in a .cpp (declare it in the owner's header):"; echo "$externs"; status=1
fi
[ $status -eq 0 ] && echo "layers: ok"
exit $status
