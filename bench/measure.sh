#!/usr/bin/env bash
# Prints what a frame of Tumblewalk costs on this machine beside an empty SDL2 + OpenGL frame
# of the same window size, and writes the figures as TSV (figure, value) to OUT (default
# build/measure/<commit>.tsv) so that two commits can be compared (`paste a.tsv b.tsv`).
# Usage: [REPEAT=N] [LAUNCHES=M] [SITES=FILE] bench/measure.sh [OUT]   (N windowed runs of each
# program, M launches of each for the time to the first picture (default 7); medians kept;
# SITES: where the run's heap calls are written by their stacks from our code on, with whose
# they are: a library's, from our call into it)
# Windowed figures run under Xvfb with Mesa's software renderer when there is no display; the
# counters come from bench/harness/counters.c preloaded into each program. Figures are per
# frame after a warm-up; nothing here passes or fails on a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${TW_JOBS:-4}" >/dev/null  # TW_JOBS caps it on a shared machine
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

# The time to the first picture, from launches of their own that stop soon after it: one
# launch's figure wanders by a third on a loaded machine, so it is the median of several.
{ echo ready; echo "frames 2"; echo quit; } >"$work/launch.txt"
REPEAT="${LAUNCHES:-7}" WARMUP=1 windowed empty_launch 1 "$build/bench/tw_empty_frame" 3 2>/dev/null
REPEAT="${LAUNCHES:-7}" WARMUP=1 windowed launch 1 "$game" --script "$work/launch.txt" --seed 1 --data-dir @DATA@ 2>/dev/null
windowed empty 300 "$build/bench/tw_empty_frame" 420 2>/dev/null
windowed title 300 "$game" --script "$work/title.txt" --seed 1 --data-dir @DATA@ 2>/dev/null
WARMUP=120 windowed run 420 "$game" --script "$work/run.txt" --seed 1 --data-dir @DATA@ 2>/dev/null
# The same run with a sound output (SDL's silent one), which a player's machine has and Xvfb
# has not: every clip is then rendered and converted, the music among them.
WARMUP=120 windowed run_sound 420 SDL_AUDIODRIVER=dummy "$game" --script "$work/run.txt" --seed 1 --data-dir @DATA@ 2>/dev/null
# Once more, with each heap call's stack walked to say whose it is (which slows the frames, so
# only its split is kept): our code's own, the GL driver's, SDL's and the window system's...
sites=()
[ -n "${SITES:-}" ] && sites=(TW_MEASURE_SITES="$work/sites")
REPEAT=1 WARMUP=120 windowed run_split 420 TW_MEASURE_SPLIT=1 "${sites[@]}" "$game" --script "$work/run.txt" --seed 1 --data-dir @DATA@ 2>/dev/null
if [ -n "${SITES:-}" ]; then
  # Each stack as the functions of the program it passes through, innermost first, then the
  # libraries it passes through on its way out.
  while IFS=$'\t' read -r count whose frames; do
    printf '%s calls (%s) in %s frames:\n' "$count" "$whose" "$(get run_split frames)"
    ours=() others=()
    for f in $frames; do
      case "$f" in 0x*) ours+=("$(printf '0x%x' $((f - 1)))") ;; *) others+=("$f") ;; esac
    done
    if [ ${#ours[@]} -gt 0 ]; then addr2line -f -C -i -p -e "$game" "${ours[@]}" | sed 's/^/    /'; fi
    if [ ${#others[@]} -gt 0 ]; then echo "    and out through ${others[*]}"; fi
  done <"$work/sites" >"$SITES"
  echo "measure: the stacks of the run's heap calls written to $SITES"
fi

# Headless: the game logic of a frame, as Google Benchmark's processor time per frame of the
# scripted run inside one process (no start-up, no clock granularity), and the heap calls a
# frame of it makes. Each benchmark runs in a process of its own.
bench() {  # bench NAME: one benchmark's CSV into $work/bench-NAME.csv
  "$build/bench/tw_bench" --benchmark_filter="^$1(/|\$)" --benchmark_format=csv --benchmark_min_time=0.2 \
    2>/dev/null >"$work/bench-$1.csv" ||
    # The other figures are still worth having, but a benchmark's missing rows are said so.
    echo "measure: tw_bench failed on $1 (status $?); its rows are missing" >&2
}
column_of() {  # column_of NAME COLUMN: one figure of a benchmark's first row
  awk -F, -v c="$2" 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i } next }
    (c in col) { printf "%.4g", $col[c]; exit }' "$work/bench-$1.csv"
}
# Google Benchmark: the game's frame, and the per-frame costs that grow with the number of blocks.
for name in BM_GameFrame_Title BM_GameFrame_Run BM_GameFrame_LongRun BM_CollectAndOrderOneCamera FrameOverBusyScene; do
  bench "$name"
done
logic_us=$(column_of BM_GameFrame_Run cpu_time)
logic_heap=$(column_of BM_GameFrame_Run heap_per_frame)
logic_heap_steady=$(column_of BM_GameFrame_Run steady_heap_per_frame)
heap_free_title=$(column_of BM_GameFrame_Title heap_free_frames)
heap_free_run=$(column_of BM_GameFrame_Run heap_free_frames)
longrun_first=$(column_of BM_GameFrame_LongRun first_half_us)
longrun_second=$(column_of BM_GameFrame_LongRun second_half_us)

{
  printf 'figure\ttumblewalk\tempty_frame\n'
  printf 'cpu_ms_title\t%s\t%s\n' "$(get title cpu_ms)" "$(get empty cpu_ms)"
  printf 'cpu_ms_run\t%s\t%s\n' "$(get run cpu_ms)" "$(get empty cpu_ms)"
  printf 'wall_ms_run\t%s\t%s\n' "$(get run wall_ms)" "$(get empty wall_ms)"
  printf 'draws_run\t%s\t%s\n' "$(get run draws)" "$(get empty draws)"
  printf 'draws_title\t%s\t%s\n' "$(get title draws)" "$(get empty draws)"
  printf 'heap_run\t%s\t%s\n' "$(get run heap)" "$(get empty heap)"
  for who in ours gl window sound elsewhere threads; do
    printf 'heap_run_by_%s\t%s\t-\n' "$who" "$(get run_split "heap_by_$who")"
  done
  printf 'heap_logic_headless\t%s\t-\n' "$logic_heap"
  printf 'heap_logic_headless_steady\t%s\t-\n' "$logic_heap_steady"
  printf 'heap_free_frames_title\t%s\t-\n' "$heap_free_title"
  printf 'heap_free_frames_run\t%s\t-\n' "$heap_free_run"
  printf 'peak_rss_mb_run\t%s\t%s\n' "$(get run peak_rss_mb)" "$(get empty peak_rss_mb)"
  printf 'peak_rss_mb_run_sound\t%s\t%s\n' "$(get run_sound peak_rss_mb)" "$(get empty peak_rss_mb)"
  printf 'logic_us_headless\t%s\t-\n' "$logic_us"
  printf 'logic_us_longrun_first_half\t%s\t-\n' "$longrun_first"
  printf 'logic_us_longrun_second_half\t%s\t-\n' "$longrun_second"
  printf 'first_frame_s\t%s\t%s\n' "$(get launch first_frame_s)" "$(get empty_launch first_frame_s)"
  # name,iterations,real_time,cpu_time,time_unit,...
  awk -F, 'FNR > 1 && $1 ~ /^"/ { gsub(/"/, "", $1); printf "bench_%s_%s\t%.1f\t-\n", $1, $5, $4 }' "$work"/bench-*.csv
} >"$out"
column -t -s $'\t' "$out"
echo "measure: figures written to $out"
