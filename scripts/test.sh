#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Windowed tests run under Xvfb when there is no display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
dir="$root/build/test"
bash "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_BUILD_BENCH=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs="$(nproc 2>/dev/null || echo 2)"
run() { ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"; }
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  # Mesa's software renderer gives the windowed tests OpenGL 3.3 without a GPU.
  export LIBGL_ALWAYS_SOFTWARE=1
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f run); dir='$dir' jobs='$jobs'; run"
else
  run
fi

# Every fuzz target for a bounded time (fuzz/run.sh; longer runs: fuzz/run.sh all 600).
CC_FUZZ=clang-14 CXX_FUZZ=clang++-14 TW_FUZZ_JOBS="$jobs" bash "$root/fuzz/run.sh" all "${TW_FUZZ_SECONDS:-20}"
