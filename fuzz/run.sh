#!/usr/bin/env bash
# Builds the fuzz target fuzz/TARGET_fuzz.cpp with clang and libFuzzer (in build/fuzz, apart
# from the GCC builds) and runs it for SECONDS. Seeds: the folders listed in fuzz/TARGET.seeds;
# tokens: fuzz/TARGET.dict, else fuzz/json.dict. Findings are written to build/fuzz/findings/.
#   fuzz/run.sh map_loader 30
set -euo pipefail
target="${1:?usage: fuzz/run.sh TARGET SECONDS}"
seconds="${2:?usage: fuzz/run.sh TARGET SECONDS}"
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTW_FUZZ=ON -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --target "${target}_fuzz" -j "${TW_FUZZ_JOBS:-4}"

corpus="$dir/corpus/$target"
findings="$dir/findings/$target"
mkdir -p "$corpus" "$findings"
seeds=()
if [ -f "$root/fuzz/$target.seeds" ]; then
  while read -r folder; do
    [ -n "$folder" ] && [ -d "$root/$folder" ] && seeds+=("$root/$folder")
  done < "$root/fuzz/$target.seeds"
fi
dict="$root/fuzz/$target.dict"
[ -f "$dict" ] || dict="$root/fuzz/json.dict"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$dir/${target}_fuzz" "$corpus" "${seeds[@]}" -dict="$dict" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/"
