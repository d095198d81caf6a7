#!/usr/bin/env bash
# Prints what a frame of Tumblewalk costs on this machine beside an empty SDL2 + OpenGL frame
# of the same window size, and writes the figures as TSV (figure, value) to OUT (default
# build/measure/<commit>.tsv) so that two commits can be compared (`paste a.tsv b.tsv`).
# Usage: [REPEAT=N] bench/measure.sh [OUT]   (N windowed runs of each program, medians kept)
# Windowed figures run under Xvfb with Mesa's software renderer when there is no display; the
# counters come from bench/harness/counters.c preloaded into each program. Figures are per
# frame after a warm-up; nothing here passes or fails on a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 4 >/dev/null
game="$build/tumblewalk"
counters="$build/bench/tw_counters.so"
commit="$(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD -- src bench || echo +)"
out="${1:-$root/build/measure/$commit.tsv}"
mkdir -p "$(dirname "$out")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The scripts: the title for a while, and a run of steady steps (the champion survives the
# counted frames with seed 1).
{ echo ready; echo "frames 420"; echo quit; } >"$work/title.txt"
{ echo ready; echo "click MainPanel.button_play"; echo "wait 1"
  for _ in $(seq 30); do echo "tap step"; echo "wait 0.35"; done; echo quit; } >"$work/run.txt"

windowed() {  # windowed NAME FRAMES COMMAND...: counts one program's frames into $work/NAME
  # REPEAT runs (default 1), each from a data folder of its own (@DATA@ in COMMAND), give the
  # median of each figure: on a busy machine one run's times wander by a fifth.
  local name="$1" frames="$2"; shift 2
  local i
  for i in $(seq "${REPEAT:-1}"); do
    local args=() a
    for a in "$@"; do [ "$a" = "@DATA@" ] && args+=("$work/d-$name-$i") || args+=("$a"); done
    local cmd=(env LIBGL_ALWAYS_SOFTWARE=1 TW_MEASURE_OUT="$work/$name.$i" TW_MEASURE_FRAMES="$frames"
               TW_MEASURE_WARMUP="${WARMUP:-60}" LD_PRELOAD="$counters")
    if [ -z "${DISPLAY:-}" ]; then
      xvfb-run -a -s "-screen 0 1280x1024x24" bash -c 'export TW_MEASURE_T0=$(date +%s%N); exec "$@"' _ "${cmd[@]}" "${args[@]}" >/dev/null
    else
      TW_MEASURE_T0=$(date +%s%N) "${cmd[@]}" "${args[@]}" >/dev/null
    fi
  done
  awk -F'\t' '{ v[$1] = v[$1] " " $2; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
    END { for (k = 1; k <= n; ++k) { c = split(substr(v[order[k]], 2), x, " ")
            for (i = 1; i <= c; ++i) for (j = i + 1; j <= c; ++j) if (x[j] + 0 < x[i] + 0) { t = x[i]; x[i] = x[j]; x[j] = t }
            printf "%s\t%s\n", order[k], x[int((c + 1) / 2)] } }' "$work/$name".* >"$work/$name"
}
get() { awk -F'\t' -v k="$2" '$1 == k { print $2 }' "$work/$1"; }

windowed empty 300 "$build/bench/tw_empty_frame" 420 2>/dev/null
windowed title 300 "$game" --script "$work/title.txt" --seed 1 --data-dir @DATA@ 2>/dev/null
WARMUP=120 windowed run 420 "$game" --script "$work/run.txt" --seed 1 --data-dir @DATA@ 2>/dev/null
# The same run with a sound output (SDL's silent one), which a player's machine has and Xvfb
# has not: every clip is then rendered and converted, the music among them.
WARMUP=120 windowed run_sound 420 SDL_AUDIODRIVER=dummy "$game" --script "$work/run.txt" --seed 1 --data-dir @DATA@ 2>/dev/null

# Headless: the game logic of a frame, as the difference between the run script and one that
# only starts, over the frames the run adds.
headless() {  # headless NAME SCRIPT: processor seconds and heap calls of a headless run
  TW_MEASURE_OUT="$work/$1" LD_PRELOAD="$counters" "$game" --headless --script "$2" --seed 1 --data-dir "$work/d-$1" >/dev/null
  /usr/bin/time -f "%U %S" -o "$work/$1.time" "$game" --headless --script "$2" --seed 1 --data-dir "$work/d2-$1" >/dev/null
}
{ echo ready; echo quit; } >"$work/start.txt"
headless start "$work/start.txt"
headless logic "$work/run.txt"
run_frames=$(( 60 + 30 * 21 + 1 ))  # the run script's frames: wait 1, thirty taps and waits
logic_us=$(awk -v a="$(cat "$work/start.time")" -v b="$(cat "$work/logic.time")" -v n=$run_frames \
  'BEGIN { split(a, x, " "); split(b, y, " "); printf "%.0f", ((y[1] + y[2]) - (x[1] + x[2])) * 1e6 / n }')
logic_heap=$(awk -v a="$(get start heap_total)" -v b="$(get logic heap_total)" -v n=$run_frames 'BEGIN { printf "%.0f", (b - a) / n }')

# Google Benchmark: the per-frame costs that grow with the number of blocks.
"$build/bench/tw_bench" --benchmark_filter='BM_CollectAndOrderOneCamera|FrameOverBusyScene|BM_GameFrame' \
  --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null >"$work/bench.csv" || bench_status=$?
# The other figures are still worth having, but rows missing after a failed run are said so.
[ -z "${bench_status:-}" ] || echo "measure: tw_bench failed (status $bench_status); the rows after its last are missing" >&2

{
  printf 'figure\ttumblewalk\tempty_frame\n'
  printf 'cpu_ms_title\t%s\t%s\n' "$(get title cpu_ms)" "$(get empty cpu_ms)"
  printf 'cpu_ms_run\t%s\t%s\n' "$(get run cpu_ms)" "$(get empty cpu_ms)"
  printf 'wall_ms_run\t%s\t%s\n' "$(get run wall_ms)" "$(get empty wall_ms)"
  printf 'draws_run\t%s\t%s\n' "$(get run draws)" "$(get empty draws)"
  printf 'draws_title\t%s\t%s\n' "$(get title draws)" "$(get empty draws)"
  printf 'heap_run\t%s\t%s\n' "$(get run heap)" "$(get empty heap)"
  printf 'heap_logic_headless\t%s\t-\n' "$logic_heap"
  printf 'peak_rss_mb_run\t%s\t%s\n' "$(get run peak_rss_mb)" "$(get empty peak_rss_mb)"
  printf 'peak_rss_mb_run_sound\t%s\t%s\n' "$(get run_sound peak_rss_mb)" "$(get empty peak_rss_mb)"
  printf 'logic_us_headless\t%s\t-\n' "$logic_us"
  printf 'first_frame_s\t%s\t%s\n' "$(get title first_frame_s)" "$(get empty first_frame_s)"
  # name,iterations,real_time,cpu_time,time_unit,...
  awk -F, 'NR > 1 && $1 ~ /^"/ { gsub(/"/, "", $1); printf "bench_%s_%s\t%.1f\t-\n", $1, $5, $4 }' "$work/bench.csv"
} >"$out"
column -t -s $'\t' "$out"
echo "measure: figures written to $out"
