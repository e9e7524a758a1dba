#!/usr/bin/env bash
# The game's work per displayed frame in WebAssembly against native code: the same
# game_frame_bench (runFrame into the frame buffer on the headless backend, title and
# play, 5 s each) built natively and for the web, the wasm one run by node's V8, the
# engine of chromium. Prints both, and the ratio of the medians.
#   bench/web_frame_bench.sh NATIVE_BUILD WEB_BUILD    (e.g. build build-web/wasm)
set -eu
native=$1/bench/game_frame_bench
wasm=$2/bench/game_frame_bench.js
[ -x "$native" ] || { echo "no $native: build the native tree first" >&2; exit 1; }
[ -f "$wasm" ] || { echo "no $wasm: ./web.sh build makes it" >&2; exit 1; }
native_out=$("$native")
wasm_out=$(NODE_OPTIONS=--no-experimental-fetch node "$wasm")
median() { grep -m1 "^$1: game work" | sed -E 's/.*median +([0-9.]+) us.*/\1/'; }
worst() { grep -m1 "^$1: game work" | sed -E 's/.*worst +([0-9.]+) us.*/\1/'; }
for screen in title 'play '; do
  n=$(median "$screen" <<<"$native_out"); w=$(median "$screen" <<<"$wasm_out")
  nw=$(worst "$screen" <<<"$native_out"); ww=$(worst "$screen" <<<"$wasm_out")
  printf '%s: game work per frame, wasm median %s us (worst %s), native median %s us (worst %s), wasm/native %s\n' \
    "${screen% }" "$w" "$ww" "$n" "$nw" "$(awk -v a="$w" -v b="$n" 'BEGIN { printf "%.2f", a / b }')"
done
