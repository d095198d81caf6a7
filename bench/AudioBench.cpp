// What the music costs as it plays: a mixer block (1024 frames, 23 ms of sound) made from
// the shipped tune's recipe, alone and through the feed that hands it to the output. The
// "realtime" counter is how many times faster than it is heard the block is made; the
// output thread needs it well above 1.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/audio/ClipFeed.h"
#include "platform/audio/SoundRecipe.h"

namespace {

using namespace tw;

constexpr std::size_t kBlock = 1024;

const AudioClip& Music() {
    static const AudioClip clip = [] {
        const auto recipe = ReadSoundRecipeFile(std::filesystem::path(TW_BENCH_ASSETS) / "sounds" / "music_main.json", nullptr);
        return recipe ? SynthesizeStreaming(*recipe) : AudioClip{};
    }();
    return clip;
}

void Report(benchmark::State& state) {
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["realtime"] = benchmark::Counter(frames / kAudioSampleRate, benchmark::Counter::kIsRate);
}

void MusicBlock(benchmark::State& state) {
    const AudioClip& music = Music();
    if (!music.stream) return state.SkipWithError("no music stream");
    const auto reader = music.stream->Open();
    std::vector<float> block(kBlock * static_cast<std::size_t>(music.channels));
    for (auto _ : state) {
        reader->Read(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
    }
    Report(state);
}
BENCHMARK(MusicBlock);

void MusicFeedBlock(benchmark::State& state) {
    const AudioClip& music = Music();
    if (!music.stream) return state.SkipWithError("no music stream");
    // 48 kHz, the rate most desktops mix at: the feed resamples as well.
    ClipFeed feed(OpenClip(music), music, {static_cast<int>(state.range(0)), 2}, 1.0f, true);
    std::vector<std::int16_t> block(kBlock * 2);
    for (auto _ : state) {
        feed.Write(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
    }
    Report(state);
}
BENCHMARK(MusicFeedBlock)->Arg(kAudioSampleRate)->Arg(48000);

// Opening the music: laying out its voices and one pass through the loop for its peak.
void MusicOpen(benchmark::State& state) {
    const auto recipe = ReadSoundRecipeFile(std::filesystem::path(TW_BENCH_ASSETS) / "sounds" / "music_main.json", nullptr);
    if (!recipe) return state.SkipWithError("no music recipe");
    for (auto _ : state) benchmark::DoNotOptimize(SynthesizeStreaming(*recipe));
}
BENCHMARK(MusicOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
