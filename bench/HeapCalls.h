#pragma once
// The operator new calls the benchmark program has made so far (GameBench.cpp replaces
// operator new for the whole program), so any benchmark can report its heap calls a frame.
#include <benchmark/benchmark.h>

namespace twbench {

long long HeapCalls();

// Reports "heap_per_frame": the heap calls since `before`, per iteration.
inline void ReportHeapPerFrame(benchmark::State& state, long long before) {
    state.counters["heap_per_frame"] =
        benchmark::Counter(static_cast<double>(HeapCalls() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace twbench
