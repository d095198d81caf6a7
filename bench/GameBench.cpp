// The game's own logic per frame, headless: the title standing, and a run with a step every
// 21 frames (the champion of seed 1 lives through the counted frames). The time per
// iteration is one frame of the scripted game, as `tumblewalk --headless` plays it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "core/GameSetup.h"
#include "platform/app/App.h"
#include "platform/render/HeadlessPictureHost.h"
#include "platform/runner/ScenarioRunner.h"

namespace {

struct Game {
    tw::App app;
    tw::HeadlessPictureHost host{app};
    std::ostringstream out;
    tw::ScenarioRunner runner{app, host, out, tw::GameScriptWords()};

    static tw::AppConfig Config() {
        tw::AppConfig config;
        config.headless = true;
        config.seed = 1;
        config.assetDir = TW_BENCH_ASSETS;
        config.dataDir = (std::filesystem::temp_directory_path() / "tw-bench-game").string();
        std::filesystem::remove_all(config.dataDir);
        std::filesystem::create_directories(config.dataDir);
        return config;
    }
    Game() : app(Config()) {
        tw::RegisterGame(app);
        app.LoadScene(app.config().firstScene);
        runner.Execute("ready");
    }
};

void BM_GameFrame_Title(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.runner.StepFrame();
        game.out.str({});
    }
}
BENCHMARK(BM_GameFrame_Title)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_Run(benchmark::State& state) {
    Game game;
    game.runner.Execute("click MainPanel.button_play");
    game.runner.Execute("wait 1");
    long frame = 0;
    for (auto _ : state) {
        if (frame++ % 21 == 0) game.runner.Execute("tap step");
        game.runner.StepFrame();
        game.out.str({});
    }
}
BENCHMARK(BM_GameFrame_Run)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
