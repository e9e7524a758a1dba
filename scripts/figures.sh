#!/usr/bin/env bash
# Runs the benchmarks and writes CONTRIBUTING.md's table of figures, between the lines
# "<!-- figures -->" and "<!-- /figures -->" (a Figures section with them is added at
# the end when they are missing). Each row says the machine it was measured on.
#
#   scripts/figures.sh            build, run every benchmark, rewrite the table
#   scripts/figures.sh --print    the same, but print the table instead of writing it
#
# The figures are timings: on a machine busy with other work they are noisy, and the
# load average at the time is written beside the machine.
set -u
cd "$(dirname "$0")/.."
top=$PWD
build=${PLK_BUILD_DIR:-$top/build}
jobs=${PLK_JOBS:-4}
print_only=0
[ "${1:-}" = "--print" ] && print_only=1

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j "$jobs" >/dev/null || exit 1

machine() {
  local model
  model=$(awk -F: '/model name/ { sub(/^ +/, "", $2); print $2; exit }' /proc/cpuinfo)
  echo "${model:-unknown CPU}, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
}

# One table row: figure, value, goal.
row() { echo "| $1 | $2 | $3 | $(machine) |"; }

# Runs a command in a virtual X server of its own (for the benchmarks that open a window
# or a sound device); its output.
in_x() { xvfb-run -a -s "-noreset -screen 0 1280x720x24" "$@" 2>/dev/null; }

# The startup benchmark's line that begins with PREFIX, from its output in $startup.
startup_line() { grep -m1 "^$1" <<<"$startup" | sed 's/^[^:]*: //'; }

figure_launch_to_title() {
  row "Launch to the first title frame (Xvfb), game against a bare SDL2 window" \
    "$(startup_line 'launch to first title frame, all cores')" \
    "game - window at most 0.25 x the bare decode"
  row "Launch to the first title frame, 2 cores" \
    "$(startup_line 'launch to first title frame, 2 cores')" "as above"
  row "Bare sequential decode of the same assets (libvorbisfile + libpng)" \
    "$(startup_line 'bare sequential decode')" "the floor is the frame sheet's decode"
  row "(game - window) / bare decode" "$(startup_line 'launch: ')" "at most 0.25"
}

figure_loading_frame() {
  local out
  out=$("$build/bench/loading_frame_bench")
  row "The second loading frame's own work (the pictures decoded and cut ahead)" \
    "$(grep -m1 '^second loading frame' <<<"$out" | sed 's/^[^:]*: //'); $(grep -m1 'sound headers' <<<"$out" | sed 's/^ *//')" \
    "a few ms: the title follows at once"
}

figure_game_work_per_frame() {
  local out
  out=$("$build/bench/game_frame_bench")
  row "Game work per frame, title (runFrame into frameBuffer, 5 s)" \
    "$(grep -m1 '^title: game work' <<<"$out" | sed 's/^[^)]*) //')" "at most 333 us, aim 100 us"
  row "Game work per frame, play (runFrame into frameBuffer, 5 s)" \
    "$(grep -m1 '^play : game work' <<<"$out" | sed 's/^[^)]*) //')" "at most 333 us, aim 100 us"
  row "Presentation per frame, title / play (headless scaling to 768 x 432)" \
    "$(grep '^title: presentation' <<<"$out" | sed 's/^[^)]*) //') / $(grep '^play : presentation' <<<"$out" | sed 's/^[^)]*) //')" \
    "apart from the game's work"
}

figure_cpu() {
  row "CPU on the title (Xvfb), game against the bare window" "$(startup_line 'cpu on the title')" \
    "within 2 points of the window"
  row "CPU during play (Xvfb, 2 cores)" "$(startup_line 'cpu during play')" "within 2 points of the window"
}

figure_start_latency() {
  row "Start press to the first music sample (disk audio, 2 cores)" \
    "$(startup_line 'start press to first music sample')" "at most one frame plus the device buffer"
}

figure_position_jitter() {
  local out
  out=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null in_x "$build/bench/sound_position_jitter_sdl")
  row "Play position jitter (disk audio driver)" \
    "$(grep -m1 '^jitter' <<<"$out" | sed 's/^[^:]*: //'); $(grep -m1 '^monotonic' <<<"$out")" \
    "monotonic, within a device buffer"
}

figure_sound_lag() {
  local out path
  out=$(bench/sound_lag_bench.sh "$build" 15)
  for path in "PipeWire, the game's choice" "PipeWire at quantum 1024, the game's choice" \
    "PulseAudio, the game's choice" "PulseAudio through SDL's pulse driver"; do
    row "Heard at the sink minus the game's clock, $path (null sink, 15 s of clicks)" \
      "$(grep -m1 -F "$path: " <<<"$out" | sed 's/^[^:]*: //')" \
      "median within +-2 ms, 5th-95th within +-5 ms; rate within 0.1%; jitter at most 0.5 ms rms; the first frame heard within a frame (16.7 ms) plus the server's latency"
  done
}

figure_peak_memory() {
  row "Peak memory of a whole game, against the bare window" "$(startup_line 'peak memory')" \
    "at most the decoded assets + 10 MB over the window"
}

figure_decode_time() {
  local out
  out=$("$build/bench/vorbis_decode_bench")
  row "Decode of one track: ours against libvorbisfile alone" \
    "$(grep -m1 'decodeVorbis, one track' <<<"$out" | awk '{ print $4, $5 }') against $(grep -m1 'libvorbisfile alone, one track' <<<"$out" | awk '{ print $5, $6 }')" \
    "the library's time plus a few ms"
  row "Both tracks decoded behind the title (two workers)" \
    "$(grep -m1 'then both decoded' <<<"$out" | awk '{ print $7, $8 }')" "well inside the title's 32-frame lock (533 ms)"
}

figure_soak_games_per_second() {
  local soak_build="" dir out games seconds
  for dir in "$top"/build-soak "$top"/build-sanitize "$build"; do
    if [ -d "$dir" ] && ctest --test-dir "$dir" -N -L soak 2>/dev/null | grep -q 'Total Tests: [1-9]'; then
      soak_build=$dir
      break
    fi
  done
  if [ -z "$soak_build" ]; then
    row "Soak: whole games per second" "not run (no build with soak tests)" "-"
    return
  fi
  local start=$SECONDS
  out=$(ctest --test-dir "$soak_build" -L '^soak$' -j "$(nproc)" --output-on-failure -V 2>&1)
  seconds=$((SECONDS - start))
  # Each shard ends with "soak seed S: N games ..."; the sum of those.
  games=$(grep -oE 'soak seed [0-9]+: [0-9]+ games' <<<"$out" | sort -u | awk '{ n += $4 } END { print n + 0 }')
  if grep -q '100% tests passed' <<<"$out" && [ "$games" -gt 0 ] && [ "$seconds" -gt 0 ]; then
    row "Soak: whole games per second ($(basename "$soak_build"))" \
      "$(awk -v g="$games" -v s="$seconds" 'BEGIN { printf "%.1f (%d games in %d s)", g / s, g, s }')" "-"
  elif grep -q '100% tests passed' <<<"$out"; then
    row "Soak: whole games per second ($(basename "$soak_build"))" "passed in ${seconds} s; games not counted" "-"
  else
    row "Soak: whole games per second ($(basename "$soak_build"))" "FAILED (ctest -L soak)" "-"
  fi
}

# The browser version: built by ./web.sh build (its own folders), measured in headless
# chromium and, for the frame work, by node's V8 against the native bench.
figure_web() {
  local out frames
  if ! ./web.sh build >/dev/null 2>&1; then
    row "Browser version" "not measured (./web.sh build failed)" "-"
    return
  fi
  [ -d tests/browser/node_modules/playwright-core ] || (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
  out=$(node tests/browser/figures.js 2>&1)
  frames=$(bench/web_frame_bench.sh "$build" build-web/wasm 2>&1)
  row "Browser version: the wasm and the page" "$(grep -m1 '^web size: ' <<<"$out" | sed 's/^[^:]*: //')" \
    "at most 4 MiB of wasm"
  row "Browser version: load to the first title frame (headless chromium)" \
    "$(grep -m1 '^web load to the first title frame: ' <<<"$out" | sed 's/^[^:]*: //')" "-"
  row "Browser version: game work per frame, title / play (runFrame, wasm in V8 against native)" \
    "$(grep -m1 '^title: ' <<<"$frames" | sed 's/^[^:]*: game work per frame, //') / $(grep -m1 '^play: ' <<<"$frames" | sed 's/^[^:]*: game work per frame, //')" \
    "at most 333 us, aim 100 us"
  row "Browser version: heard (the AudioContext's output timeline) minus the game's clock (headless chromium, 15 s of clicks)" \
    "$(grep -m1 '^web heard minus clock: ' <<<"$out" | sed 's/^[^:]*: //')" \
    "median within +-2 ms, 5th-95th within +-5 ms; rate within 0.1%; jitter at most 0.5 ms rms"
}

startup=$(bench/startup_bench.sh "$build" 15)

table=$(
  echo "| Figure | Measured | Goal | Machine |"
  echo "| --- | --- | --- | --- |"
  figure_launch_to_title
  figure_loading_frame
  figure_game_work_per_frame
  figure_cpu
  figure_start_latency
  figure_position_jitter
  figure_sound_lag
  figure_peak_memory
  figure_decode_time
  figure_soak_games_per_second
  figure_web
)

if [ "$print_only" -eq 1 ]; then
  echo "$table"
  exit 0
fi

doc=$top/CONTRIBUTING.md
if ! grep -q '^<!-- figures -->$' "$doc" || ! grep -q '^<!-- /figures -->$' "$doc"; then
  printf '\n## Figures\n\nMeasured by `scripts/figures.sh`, which runs the benchmarks in `bench/` and\nrewrites this table.\n\n<!-- figures -->\n<!-- /figures -->\n' >>"$doc"
fi
tmp=$(mktemp)
rows=$(mktemp)
echo "$table" >"$rows"
awk -v rows="$rows" '
  $0 == "<!-- figures -->" { print; while ((getline line < rows) > 0) print line; skipping = 1; next }
  $0 == "<!-- /figures -->" { skipping = 0 }
  !skipping { print }
' "$doc" >"$tmp" && cat "$tmp" >"$doc"
rm -f "$tmp" "$rows"
echo "figures written to CONTRIBUTING.md"
