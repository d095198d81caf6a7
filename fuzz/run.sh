#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer) in build/fuzz and fuzzes one or all of them.
#   fuzz/run.sh TARGET SECONDS   e.g. fuzz/run.sh prefs_fuzz 60
#   fuzz/run.sh all SECONDS      every target, SECONDS each
# A target's seeds are fuzz/corpus/TARGET; new inputs it finds go to build/fuzz/corpus/TARGET,
# a crash to build/fuzz/crashes/TARGET (the script then fails). Turn a crash into a test
# case of the normal suite before fixing it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: fuzz/run.sh TARGET|all SECONDS}"
seconds="${2:?usage: fuzz/run.sh TARGET|all SECONDS}"
dir="$root/build/fuzz"
jobs="${TW_FUZZ_JOBS:-4}"
cc="${CC_FUZZ:-clang-14}"
cxx="${CXX_FUZZ:-clang++-14}"
if [ ! -f "$dir/build.ninja" ]; then
  CC="$cc" CXX="$cxx" cmake -S "$root/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$dir" -j "$jobs" >/dev/null

targets=()
if [ "$target" = all ]; then
  for f in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
else
  targets=("$target")
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TW_ASSETS="$root/assets"
status=0
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  crashes="$dir/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  seeds=()
  [ -d "$root/fuzz/corpus/$t" ] && seeds+=("$root/fuzz/corpus/$t")
  # The shipped files are the best seeds of the formats they are written in.
  case "$t" in
    voxel_fuzz) for d in "$root"/assets/models "$root"/assets/models/*/; do seeds+=("$d"); done ;;
    sound_fuzz) seeds+=("$root/assets/sounds") ;;
    template_fuzz) for d in "$root"/assets/templates "$root"/assets/templates/*/ "$root"/assets/scenes; do
        [ -d "$d" ] && seeds+=("$d"); done ;;
    script_fuzz) seeds+=("$root/tools/screenshots") ;;
    playerdb_fuzz) seeds+=("$dir/db") ;;
    map_loader_fuzz) while read -r folder; do
        [ -n "$folder" ] && [ -d "$root/$folder" ] && seeds+=("$root/$folder"); done <"$root/fuzz/map_loader.seeds" ;;
  esac
  log="$dir/$t.log"
  if "$dir/$t" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=16384 -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    runs="$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')"
    echo "fuzz $t: ${runs:-?} inputs in ${seconds}s, no crash"
  else
    echo "fuzz $t: FAILED, see $log and $crashes" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
exit $status
