// The game's own logic per frame, headless: the title standing, a run with a step every
// 21 frames (the champion of seed 1 lives through the counted frames), and a long run the
// autoplay champion walks. The time per iteration is one frame of the scripted game, as
// `tumblewalk --headless` plays it; "heap_per_frame" counts the operator new calls a frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>

#include <unistd.h>

#include "HeapCalls.h"
#include "core/AutoplayComponent.h"
#include "core/GameSetup.h"
#include "path/NewPathManager.h"
#include "platform/app/App.h"
#include "platform/render/HeadlessPictureHost.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/runner/WidgetAccess.h"

namespace {
std::atomic<long long> g_heapCalls{0};
}  // namespace

long long twbench::HeapCalls() { return g_heapCalls.load(std::memory_order_relaxed); }

// Every heap call of the program goes through here while the benchmarks run.
void* operator new(std::size_t n) {
    g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A data folder of this process's own (two runs at once must not share one), gone after the
// app that wrote it.
struct ScratchData {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("tw-bench-game-" + std::to_string(::getpid()));
    ScratchData() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchData() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

struct Game {
    ScratchData data;
    tw::App app;
    // The game's world goes in before the runner lays its scripted stand-ins over it, as
    // `tumblewalk --headless` does it.
    bool registered = (tw::RegisterGame(app), true);
    tw::HeadlessPictureHost host{app};
    std::ostringstream out;
    tw::ScenarioRunner runner{app, host, out, tw::GameScriptWords()};

    static tw::AppConfig Config(bool autoplay, const std::filesystem::path& dataDir) {
        tw::AppConfig config;
        config.headless = true;
        config.autoplay = autoplay;
        config.seed = 1;
        config.assetDir = TW_BENCH_ASSETS;
        config.dataDir = dataDir.string();
        return config;
    }
    explicit Game(bool autoplay = false) : app(Config(autoplay, data.path)) {
        app.LoadScene(app.config().firstScene);
        runner.Execute("ready");
    }
};

// One measured frame; a function of its own so that a profiler can collect just these
// (valgrind --toggle-collect='*StepMeasured*').
// Counts the frames that made no heap call at all ("heap_free_frames", a share of the frames),
// and the heap calls a frame of the second half of the frames makes ("steady_heap_per_frame"):
// "heap_per_frame" counts every frame, those of the warm-up too.
struct HeapTally {
    explicit HeapTally(const benchmark::State& state) : warmUpFrames(state.max_iterations / 2) {}
    long long before = g_heapCalls.load();
    long long warmUpFrames;
    long long frames = 0;
    long long freeFrames = 0;
    long long steadyCalls = 0;
};

[[gnu::noinline]] void StepMeasured(Game& game, HeapTally& tally) {
    const long long before = g_heapCalls.load(std::memory_order_relaxed);
    game.runner.StepFrame();
    game.out.str({});
    const long long calls = g_heapCalls.load(std::memory_order_relaxed) - before;
    if (tally.frames >= tally.warmUpFrames) tally.steadyCalls += calls;
    ++tally.frames;
    if (calls == 0) ++tally.freeFrames;
}

// Processor time of this thread: a busy machine does not stretch it as it does wall time.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void CountHeap(benchmark::State& state, const HeapTally& tally) {
    twbench::ReportHeapPerFrame(state, tally.before);
    state.counters["heap_free_frames"] =
        tally.frames ? static_cast<double>(tally.freeFrames) / static_cast<double>(tally.frames) : 0.0;
    const long long steadyFrames = tally.frames - tally.warmUpFrames;
    state.counters["steady_heap_per_frame"] =
        steadyFrames > 0 ? static_cast<double>(tally.steadyCalls) / static_cast<double>(steadyFrames) : 0.0;
}

void BM_GameFrame_Title(benchmark::State& state) {
    Game game;
    HeapTally tally(state);
    for (auto _ : state) StepMeasured(game, tally);
    CountHeap(state, tally);
}
BENCHMARK(BM_GameFrame_Title)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_Run(benchmark::State& state) {
    Game game;
    game.runner.Execute("click MainPanel.button_play");
    game.runner.Execute("wait 1");
    long frame = 0;
    HeapTally tally(state);
    for (auto _ : state) {
        if (frame++ % 21 == 0) game.runner.Execute("tap step");
        StepMeasured(game, tally);
    }
    CountHeap(state, tally);
}
BENCHMARK(BM_GameFrame_Run)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The long run's frames of each half, functions of their own so that a profiler can count
// the halves apart (valgrind --toggle-collect='*LongRunHalf*').
[[gnu::noipa]] void StepLongRunHalf1(Game& game) { game.runner.StepFrame(); }
[[gnu::noipa]] void StepLongRunHalf2(Game& game) { game.runner.StepFrame(); }

// A long run: the autoplay champion walks until the path has laid kBlocks blocks (or the
// run ends), and the frames of the run's first and second halves are timed apart (processor
// time), so a cost that grows with the run shows as a second half dearer than the first.
void BM_GameFrame_LongRun(benchmark::State& state) {
    constexpr int kBlocks = 5000;
    constexpr long kMaxFrames = 400000;
    for (auto _ : state) {
        Game game(true);
        tw::Ref<tw::NewPathManager> path;
        tw::Ref<tw::AutoplayComponent> autoplay;
        double seconds[2] = {0.0, 0.0};
        long frames[2] = {0, 0};
        long long heap[2] = {0, 0};
        int laid = 0;
        for (long f = 0; f < kMaxFrames && laid < kBlocks; ++f) {
            const int half = laid < kBlocks / 2 ? 0 : 1;
            const long long heapBefore = g_heapCalls.load(std::memory_order_relaxed);
            const double t0 = ThreadSeconds();
            if (half == 0) StepLongRunHalf1(game);
            else StepLongRunHalf2(game);
            seconds[half] += ThreadSeconds() - t0;
            heap[half] += g_heapCalls.load(std::memory_order_relaxed) - heapBefore;
            ++frames[half];
            game.out.str({});
            if (!path) path = tw::FindObjectOfType<tw::NewPathManager>();
            if (!autoplay) autoplay = tw::FindObjectOfType<tw::AutoplayComponent>();
            if (path) laid = path->lastBlockIndex;
            if (autoplay && autoplay->runs > 0) break;  // the champion fell: the run is over
        }
        state.counters["blocks"] = laid;
        for (int h = 0; h < 2; ++h) {
            const char* name = h == 0 ? "first_half" : "second_half";
            state.counters[std::string(name) + "_us"] = frames[h] ? seconds[h] * 1e6 / static_cast<double>(frames[h]) : 0.0;
            state.counters[std::string(name) + "_frames"] = static_cast<double>(frames[h]);
            state.counters[std::string(name) + "_heap"] =
                frames[h] ? static_cast<double>(heap[h]) / static_cast<double>(frames[h]) : 0.0;
        }
    }
}
BENCHMARK(BM_GameFrame_LongRun)->Iterations(1)->Unit(benchmark::kMillisecond);

// The runner's widget lookups over the title's scene: finding a widget by name, as every
// click and tap does ("heap_per_frame" here is per lookup), and listing the widgets' texts
// and active names, as every dump does (per listing).
void BM_WidgetLookup(benchmark::State& state) {
    Game game;
    std::string problem;
    const std::string names[] = {"MainPanel.button_play", "GiftPanel.button_choice[2]", "SettingPanel.text_version",
                                 "MainPanel.button_nothing"};
    std::size_t i = 0;
    const long long before = g_heapCalls.load();
    for (auto _ : state) benchmark::DoNotOptimize(tw::ResolveWidget(game.app, names[i++ % 4], problem));
    twbench::ReportHeapPerFrame(state, before);
}
BENCHMARK(BM_WidgetLookup)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_WidgetListing(benchmark::State& state) {
    Game game;
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tw::WidgetTextsJson(game.app));
        benchmark::DoNotOptimize(tw::ActiveWidgetsJson(game.app));
    }
    twbench::ReportHeapPerFrame(state, before);
}
BENCHMARK(BM_WidgetListing)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
