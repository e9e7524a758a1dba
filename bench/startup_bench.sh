#!/usr/bin/env bash
# The start-up and the running cost of the real binary, measured from outside in one
# virtual X server against the anchor window (bench/anchor_window.cpp: a bare SDL2
# window of the game's size presenting a 256 x 144 streaming texture scaled 3x each
# frame). The first title frame is the first present after a frame-buffer upload with
# a picture in its animation band, seen by a preloaded probe (bench/present_probe.c)
# that wraps SDL_UpdateTexture and SDL_RenderPresent; the game has no switch for it.
#
#   bench/startup_bench.sh BUILD_DIR [ROUNDS] [FIGURE...]
#
# FIGURE is any of launch, cpu, start, memory (all when none is named). Prints one
# "name: figures" line each; never fails on a time.
set -u
build=$(cd "${1:?usage: startup_bench.sh BUILD_DIR [ROUNDS] [FIGURE...]}" && pwd)
rounds=${2:-9}
shift $(($# < 2 ? $# : 2))
figures=${*:-launch cpu start memory}
here=$(cd "$(dirname "$0")" && pwd)
game=$build/plinkaroo
anchor=$build/bench/anchor_window
probe=$build/bench/present_probe.so
for f in "$game" "$anchor" "$probe" "$build/bench/bare_decode_bench"; do
  [ -e "$f" ] || { echo "startup bench: $f is missing (build the project first)"; exit 0; }
done
# shellcheck source=../tests/e2e/xsession.sh
source "$here/../tests/e2e/xsession.sh"
need Xvfb xdotool taskset

work=$(mktemp -d)
PROG_PID=
finish() {
  [ -n "$PROG_PID" ] && kill "$PROG_PID" 2>/dev/null
  [ -n "${COMPANION_PID:-}" ] && kill "$COMPANION_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
start_x 1280 720

now_us() { echo "${EPOCHREALTIME/./}"; }
probe_value() { awk -v n="$1" '$1 == n { print $2; exit }' "$work/probe.txt" 2>/dev/null; }

# Launches PROGRAM under the probe (with CPUS, a taskset list, when given), its sound
# going to the disk file; PROG_PID and LAUNCH_US are set.
launch() {
  local cpus=$1 program=$2
  rm -f "$work/probe.txt" "$work/audio.raw"
  local pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  LAUNCH_US=$(now_us)
  PLK_PROBE_OUT="$work/probe.txt" PLK_PROBE_AUDIO="$work/audio.raw" LD_PRELOAD="$probe" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "${pin[@]}" "$program" >/dev/null 2>&1 &
  PROG_PID=$!
}

stop() {
  [ -n "$PROG_PID" ] && kill "$PROG_PID" 2>/dev/null
  wait "$PROG_PID" 2>/dev/null
  PROG_PID=
}

# The anchor window on cores 2 and 3 beside the game on 0 and 1, so that both are
# measured over the same seconds: the machine's slow and fast moments (a few points
# of a core between one run and the next) then fall on both alike. COMPANION_PID is
# set, and left empty on a machine with fewer than four cores.
COMPANION_PID=
start_companion() {
  [ "$(nproc)" -ge 4 ] || return 0
  rm -f "$work/companion.txt"
  PLK_PROBE_OUT="$work/companion.txt" LD_PRELOAD="$probe" taskset -c 2,3 "$anchor" >/dev/null 2>&1 &
  COMPANION_PID=$!
  for _ in $(seq 1 1000); do
    grep -q '^first_picture_ns' "$work/companion.txt" 2>/dev/null && return 0
    sleep 0.01
  done
}
stop_companion() {
  [ -n "$COMPANION_PID" ] && kill "$COMPANION_PID" 2>/dev/null
  wait "$COMPANION_PID" 2>/dev/null
  COMPANION_PID=
}

# Waits up to 10 s for a probe line; its value, or nothing.
await_probe() {
  local v
  for _ in $(seq 1 1000); do
    v=$(probe_value "$1")
    [ -n "$v" ] && { echo "$v"; return 0; }
    sleep 0.01
  done
  return 1
}

# Milliseconds from the launch to the first picture frame.
launch_ms() {
  local shown
  shown=$(await_probe first_picture_ns) || { echo "nan"; return; }
  awk -v s="$shown" -v l="$LAUNCH_US" 'BEGIN { printf "%.1f\n", s / 1e6 - l / 1e3 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "nan" }'; }
spread() { sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "median %s ms (%s to %s) of %d", v[int((NR + 1) / 2)], v[1], v[NR], NR }'; }

# Process CPU time (all threads) in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
# Percent of one core the process used over SECONDS.
cpu_percent() {
  local pid=$1 seconds=$2 a b
  a=$(cpu_ticks "$pid")
  sleep "$seconds"
  b=$(cpu_ticks "$pid")
  awk -v a="$a" -v b="$b" -v s="$seconds" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) / hz / s * 100 }'
}
# The same for two processes over the same SECONDS: "first second".
cpu_percent_pair() {
  local first=$1 second=$2 seconds=$3 a1 a2 b1 b2 hz
  hz=$(getconf CLK_TCK)
  a1=$(cpu_ticks "$first")
  a2=$(cpu_ticks "$second")
  sleep "$seconds"
  b1=$(cpu_ticks "$first")
  b2=$(cpu_ticks "$second")
  awk -v a1="$a1" -v b1="$b1" -v a2="$a2" -v b2="$b2" -v s="$seconds" -v hz="$hz" \
    'BEGIN { printf "%.1f %.1f", (b1 - a1) / hz / s * 100, (b2 - a2) / hz / s * 100 }'
}
# "game% and anchor%" of a core over CPU_SECONDS: side by side when the companion
# runs, else the game now and ANCHOR_CPU measured before.
cpu_against_anchor() {
  local both
  if [ -n "$COMPANION_PID" ]; then
    both=$(cpu_percent_pair "$PROG_PID" "$COMPANION_PID" "$CPU_SECONDS")
    echo "$both"
  else
    echo "$(cpu_percent "$PROG_PID" "$CPU_SECONDS") ${ANCHOR_CPU:-nan}"
  fi
}
CPU_SECONDS=10
peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null; }

machine() {
  local model
  model=$(awk -F: '/model name/ { sub(/^ +/, "", $2); print $2; exit }' /proc/cpuinfo)
  echo "${model:-unknown CPU}, $(nproc) cores"
}

echo "machine: $(machine); load average $(cut -d' ' -f1-3 /proc/loadavg)"

if [[ " $figures " == *" launch "* ]]; then
  for cpus in "" "0,1"; do
    : >"$work/game.ms"
    : >"$work/anchor.ms"
    : >"$work/difference.ms"
    # Game and anchor in turns, each round a pair: the X server's own slow moments
    # (the anchor alone varies by tens of milliseconds) fall on both of a pair alike.
    for _ in $(seq 1 "$rounds"); do
      launch "$cpus" "$game"
      gm=$(launch_ms)
      stop
      launch "$cpus" "$anchor"
      am=$(launch_ms)
      stop
      echo "$gm" >>"$work/game.ms"
      echo "$am" >>"$work/anchor.ms"
      awk -v g="$gm" -v a="$am" 'BEGIN { if (g != "nan" && a != "nan") printf "%.1f\n", g - a }' >>"$work/difference.ms"
    done
    d=$(median <"$work/difference.ms")
    [ -z "$cpus" ] && all_d=$d
    label="all cores"
    [ -n "$cpus" ] && label="2 cores (taskset -c $cpus)"
    echo "launch to first title frame, $label: game $(spread <"$work/game.ms"); anchor $(spread <"$work/anchor.ms"); game - anchor, pair by pair, $(spread <"$work/difference.ms")"
  done
  bare=$("$build/bench/bare_decode_bench")
  echo "$bare"
  b=$(echo "$bare" | sed -n 's/^bare sequential decode[^:]*: \([0-9.]*\) ms.*/\1/p')
  ratio() { awk -v d="$1" -v b="$b" 'BEGIN { if (b > 0 && d != "nan") printf "%.2f", d / b; else print "nan" }'; }
  echo "launch: (game - anchor) / bare decode, medians of the pairs: all cores = $(ratio "$all_d"); 2 cores = $(ratio "$d")"
fi

# "game% anchor%" as the figure's words.
cpu_words() {
  local how="after it on the same cores"
  [ -n "$COMPANION_PID" ] && how="beside it on cores 2 and 3, over the same seconds"
  awk -v g="$1" -v a="$2" -v how="$how" \
    'BEGIN { printf "game %s%% of a core, anchor %s%% (%s), difference %.1f points", g, a, how, g - a }'
}

if [[ " $figures " == *" cpu "* ]]; then
  # Each on two cores: the renderer's threads follow the cores there are.
  start_companion
  if [ -z "$COMPANION_PID" ]; then
    launch "0,1" "$anchor"
    await_probe first_picture_ns >/dev/null
    sleep 1
    ANCHOR_CPU=$(cpu_percent "$PROG_PID" "$CPU_SECONDS")
    stop
  fi
  launch "0,1" "$game"
  await_probe first_picture_ns >/dev/null
  sleep 1
  read -r title title_anchor <<<"$(cpu_against_anchor)"
  stop
  echo "cpu on the title over $CPU_SECONDS s (2 cores): $(cpu_words "$title" "$title_anchor")"
fi

if [[ " $figures " == *" start "* || " $figures " == *" memory "* ]]; then
  # On two cores: Ctrl held from the first title frame, so the game starts on the first
  # frame the title accepts input; then no more input, so the game runs to its end.
  launch "0,1" "$game"
  await_probe first_picture_ns >/dev/null
  focus_game >/dev/null 2>&1
  xdotool keydown ctrl
  lock=$(await_probe lock_end_ns)
  next=$(await_probe next_frame_ns)
  music=$(await_probe first_music_ns)
  sleep 1
  xdotool keyup ctrl
  if [ -n "$lock" ] && [ -n "$next" ] && [ -n "$music" ]; then
    echo "start press to first music sample, 2 cores (taskset -c 0,1): mixed $(awk -v m="$music" -v n="$next" -v l="$lock" 'BEGIN { printf "%.1f ms after the start of the frame that reads the press, %.1f ms after the end of the title'"'"'s last locked frame", (m - n) / 1e6, (m - l) / 1e6 }'), then written to the disk audio; a device plays it at most one buffer (512 frames, 11.6 ms) later; one frame is 16.7 ms"
  else
    echo "start press to first music sample, 2 cores: not seen (lock end ${lock:-none}, music ${music:-none})"
  fi
  if [[ " $figures " == *" cpu "* ]]; then
    read -r play play_anchor <<<"$(cpu_against_anchor)"
    echo "cpu during play over $CPU_SECONDS s (2 cores): $(cpu_words "$play" "$play_anchor")"
  fi
  stop_companion
  if [[ " $figures " == *" memory "* ]]; then
    # No presses: the game is over at step 156, about 31 s into the song.
    sleep 32
    game_peak=$(peak_mb "$PROG_PID")
    stop
    launch "" "$anchor"
    await_probe first_picture_ns >/dev/null
    sleep 5
    anchor_peak=$(peak_mb "$PROG_PID")
    stop
    # Decoded: the three sounds as 16-bit samples, the five pictures as 32-bit pixels.
    decoded=$(awk 'BEGIN { printf "%.1f", ((3331 + 2 * 6491520) * 2 + (65536 + 256 + 2097152 + 5076 + 819) * 4) / 1048576 }')
    echo "peak memory of a whole game (to its game over): game ${game_peak} MB, anchor ${anchor_peak} MB, difference $(awk -v g="$game_peak" -v a="$anchor_peak" 'BEGIN { printf "%.1f", g - a }') MB; decoded assets ${decoded} MB"
  fi
  stop
fi
