// One process, one app after another: each app gets the game's start-up hooks, service
// identifiers and picture captions of its own, and the next one starts with none of them.
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundManager.h"
#include "core/ChampionComponent.h"
#include "core/GameSetup.h"
#include "core/PlayManager.h"
#include "data/DataTestSupport.h"
#include "data/Startup.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderer.h"
#include "services/GameServiceIds.h"

namespace tw::test {
namespace {

AppConfig GameConfig(const TempDir& data, const fs::path& assets) {
    AppConfig config;
    config.dataDir = (data.path() / "data").string();
    config.assetDir = assets.string();
    config.seed = 1;
    return config;
}

bool NoHooks(const StartupHooks& h) {
    return !h.fileThemes && !h.initSpriteManager && !h.initAdsManager && !h.initGameService && !h.initPrefabManager &&
           !h.setSoundEffectsOn && h.buildStartupObjects.empty() && !h.buildPlayScene && !h.onStartupFailure;
}

UiDrawList CaptionsOf(App& app) {
    const Camera* camera = app.CreateObject("camera")->AddComponent<Camera>();
    return CameraUi(*camera, {64, 64});
}

TEST(FreshApp, TheNextAppSeesNoneOfTheLastOnesHooksIdentifiersOrCaptions) {
    TempDir data;
    {
        App first(GameConfig(data, BuiltAssets()));
        RegisterGame(first);
        Hooks().onStartupFailure = [](const std::string&) {};
        EXPECT_FALSE(NoHooks(Hooks()));
        EXPECT_NE(ServiceIds().leaderboard_top_score, "leaderboard_top_score");  // read from the settings
        SetCameraUiSource("left_behind", [](const Camera&, glm::ivec2) {
            UiDrawList list;
            list.items.emplace_back();
            return list;
        });
        EXPECT_FALSE(CaptionsOf(first).items.empty());
    }
    // Another asset folder, with settings that name the leaderboard differently.
    TempDir assets;
    fs::create_directories(assets.path() / "settings");
    WriteBytes(assets.path() / "settings" / "gameservice.json", R"({"leaderboard_top_score": "second board"})");
    App second(GameConfig(data, assets.path()));
    EXPECT_TRUE(NoHooks(Hooks()));
    EXPECT_EQ(ServiceIds().leaderboard_top_score, "second board");
    EXPECT_TRUE(CaptionsOf(second).items.empty());
}

// The whole game, booted twice: the second boot gets the game's hooks again, once.
TEST(FreshApp, TheGameBootsAgainInTheSameProcess) {
    for (int boot = 0; boot < 2; ++boot) {
        SCOPED_TRACE("boot " + std::to_string(boot));
        TempDir data;
        App app(GameConfig(data, BuiltAssets()));
        RegisterGame(app);
        app.LoadScene(kStartupScene);
        ASSERT_TRUE(StepUntil(app, [] {
            const PlayManager* pm = PlayManager::Find();
            return pm && pm->champion && pm->playSceneState == PlaySceneState::main;
        }));
        EXPECT_EQ(app.FindObjectsOfType<SoundManager>(true).size(), 1u);
        EXPECT_EQ(Hooks().buildStartupObjects.size(), 2u);  // the path's managers and the app's
    }
}

}  // namespace
}  // namespace tw::test
