// How long the engine's own work takes per frame: the frame loop over a busy scene, the
// timed sequences of a long run, and the UI draw list of a full HUD. A frame has 16 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "HeapCalls.h"
#include "platform/app/App.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDraw.h"

namespace {

using namespace tw;

// A component with the per-frame work of a block: a little arithmetic in the frame and
// fixed steps, and a timed sequence waiting in the background.
class Spinner final : public ComponentT<Spinner> {
public:
    float angle = 0.0f;
    void Start() override { StartSequence(Pulse()); }
    void Update() override { angle += 1.0f; }
    void FixedUpdate() override { angle *= 0.999f; }
    Sequence Pulse() {
        for (;;) co_await WaitForSeconds(0.25f);
    }
};

AppConfig Config() {
    AppConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "tw-bench").string();
    config.seed = 1;
    return config;
}

void FrameOverBusyScene(benchmark::State& state) {
    App app(Config());
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = app.CreateObject("block" + std::to_string(i));
        o->AddComponent<Spinner>();
        app.CreateObject("child", o)->AddComponent<Spinner>();
    }
    app.Step(1.0f / 60.0f);
    for (auto _ : state) app.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(FrameOverBusyScene)->Arg(100)->Arg(1000)->Arg(10000);

void HudDrawList(benchmark::State& state) {
    App app(Config());
    GameObject* root = app.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = app.CreateObject("w" + std::to_string(i), root);
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchoredPosition = {static_cast<float>(i % 10) * 40.0f, static_cast<float>(i / 10) * 40.0f};
        if (i % 2 == 0) {
            o->AddComponent<Image>()->cornerRadius = 8.0f;
        } else {
            o->AddComponent<Text>()->text = "<color=#FFC600>" + std::to_string(i * 37) + "</color> coins";
        }
    }
    app.Step(1.0f / 60.0f);
    // Kept from frame to frame, as the window keeps it: a HUD that stays as it is should cost
    // no heap call a frame.
    UiDrawList list;
    CollectUiDrawList({790.0f, 1136.0f}, list);
    const long long before = twbench::HeapCalls();
    for (auto _ : state) {
        CollectUiDrawList({790.0f, 1136.0f}, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    twbench::ReportHeapPerFrame(state, before);
}
BENCHMARK(HudDrawList)->Arg(60)->Arg(300);

void SynthesizeEffect(benchmark::State& state) {
    const auto recipe = ParseSoundRecipe(
        R"({"layers":[{"wave":"square","freq":660,"freqEnd":990,"length":0.12,"gain":0.5}],"peakDb":-9})",
        "bench", nullptr);
    if (!recipe) {
        state.SkipWithError("recipe did not parse");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Synthesize(*recipe));
}
BENCHMARK(SynthesizeEffect);

}  // namespace
