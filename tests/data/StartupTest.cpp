/*
 * Runs the start-up path from the first scene through the splash to the play scene, and checks
 * when the change happens, what has loaded by then and what is left afterwards. GameLaunch builds
 * the app, lets a test set hooks, registers the data scenes and loads the first one; from there a
 * test steps frames until the play scene is active. Other tests place single managers in an app by
 * hand to control what is ready and when. The remaining ones check the JSON dump of the player's
 * state and the fade overlay's callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "data/DataTestSupport.h"
#include "data/DBManager.h"
#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/Preferences.h"
#include "data/RepositoryManager.h"
#include "data/SceneTransition.h"
#include "data/SplashManager.h"
#include "data/Startup.h"

namespace tw::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

bool InScene(App& app, const std::string& name) { return app.activeScene().name() == name; }

// The game from its first scene on, as the program starts it.
class GameLaunch {
public:
    // `hook` sets the new app's start-up hooks before its first scene loads.
    explicit GameLaunch(const DataFolders& folders, const std::function<void()>& hook = {})
        : GameLaunch(folders.Config(), hook) {}
    // The hook runs once the app exists, because it sets that app's hooks, and before the first
    // scene loads, because start-up may already use them.
    explicit GameLaunch(AppConfig config, const std::function<void()>& hook = {}) : app(std::move(config)) {
        if (hook) hook();
        RegisterDataScenes(app);
        app.LoadScene(kStartupScene);
    }
    bool ReachPlay() {
        return StepUntil(app, [this] { return InScene(app, kPlayScene); });
    }
    json Dump(const std::string& field) {
        // A field that nothing provides becomes a marker text, which a test can tell from null,
        // the value a provider gives while nothing is loaded.
        const auto text = app.DumpField(field);
        return text ? json::parse(*text) : json("<no provider>");
    }

    App app;
};

class StartupTest : public ::testing::Test {
protected:
    DataFolders folders;
};

TEST_F(StartupTest, ThePlaySceneComesASecondAfterTheDatabasesAndOnlyOnceTheRepositoryHasLoaded) {
    struct AtPlay {
        bool repositoryLoaded = false;
        bool walletReady = false;
        int builds = 0;
    } atPlay;
    GameLaunch launch(folders, [&atPlay] {
        // The builder samples the managers at the moment the play scene is built, since looking
        // later could not show what was ready by then. A missing manager counts as not ready
        // instead of crashing the test.
        SetPlaySceneBuilder([&atPlay] {
            const RepositoryManager* repository = RepositoryManager::Instance();
            atPlay.repositoryLoaded = repository && repository->IsLoaded() && !repository->championList.empty();
            atPlay.walletReady = PlayerManager::Instance() && PlayerManager::Instance()->IsInitialized();
            ++atPlay.builds;
        });
    });
    ASSERT_TRUE(InScene(launch.app, kStartupScene));

    const GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(StepUntil(launch.app, [manager] { return manager->databasesReady(); }, 600));
    const double databasesReadyAt = launch.app.clock().time;
    ASSERT_TRUE(launch.ReachPlay());
    // Both times come from the app's clock: if the databases are ready at 0.5, the play scene may
    // not come before 1.5.
    EXPECT_GE(launch.app.clock().time - databasesReadyAt, 1.0);
    EXPECT_EQ(atPlay.builds, 1);
    EXPECT_TRUE(atPlay.repositoryLoaded);
    EXPECT_TRUE(atPlay.walletReady);

    // The managers stay; the splash ends with its scene.
    StepFrames(launch.app, 2);
    EXPECT_NE(DBManager::Instance(), nullptr);
    EXPECT_NE(RepositoryManager::Instance(), nullptr);
    EXPECT_NE(PlayerManager::Instance(), nullptr);
    // The same pointer as before the scene change shows that the manager was kept, not replaced by
    // a new one.
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_EQ(launch.app.FindObjectOfType<SplashManager>(true), nullptr);
    EXPECT_FALSE(StartupFailure());
}

TEST_F(StartupTest, TheSplashWaitsForALateRepository) {
    App app(folders.Config());
    auto* repository = app.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
    auto* splash = app.CreateObject("SplashManager")->AddComponent<SplashManager>();
    bool built = false;
    app.RegisterScene(kPlayScene, [&built] { built = true; });

    // No DBManager exists yet, so the repository cannot load. Three seconds outlast the one-second
    // pause, which shows that the splash waits for the repository as well as for the time.
    splash->LoadPlayScene();
    StepSeconds(app, 3.0);
    EXPECT_FALSE(built);  // the pause is over, the catalogue is not in

    // Databases ready only now; loading finishes a while later.
    auto* db = app.CreateObject("DBManager")->AddComponent<DBManager>();
    app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    const SequenceHandle startup = db->StartSequence(db->InitDBManager());
    ASSERT_TRUE(StepUntil(app, [&] { return !db->IsRunning(startup); }, 600));
    repository->InitRepositoryManager();
    ASSERT_TRUE(StepUntil(app, [&] { return built; }));
    EXPECT_TRUE(repository->IsLoaded());
}

TEST_F(StartupTest, TheFirstLaunchIsMarkedOnce) {
    {
        GameLaunch first(folders);
        ASSERT_TRUE(first.ReachPlay());
        EXPECT_THAT(Matching(first.app.log().Lines(), {"SplashManager.FirstRun()"}), SizeIs(1));
        // The default of -7 marks a missing key, so a first run that stored nothing cannot pass as
        // the expected 0.
        EXPECT_EQ(Prefs().GetInt("firstRun", -7), 0);
    }
    // The first app is gone here; a separate store reads the file to show that the mark reached
    // the disk.
    EXPECT_EQ(PrefStore(folders.data() / kPreferenceFileName).GetInt("firstRun", -7), 0);
    GameLaunch second(folders);
    ASSERT_TRUE(second.ReachPlay());
    EXPECT_THAT(Matching(second.app.log().Lines(), {"SplashManager.FirstRun()"}), IsEmpty());
}

struct CanvasCase {
    const char* name;
    // 0 selects the phone width and 1 the tablet width, both with a height of 1136. The other
    // values tried, 2 and 7, leave the scene's own resolution alone.
    int storedSize;
    glm::vec2 expected;
};

class SplashCanvas : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(SplashCanvas, TheStartUpCanvasFollowsTheStoredUISize) {
    TempDir dir;
    AppConfig config;
    config.dataDir = dir.path().string();
    App app(config);
    Prefs().SetInt("uiSize", GetParam().storedSize);
    GameObject* canvas = app.CreateObject("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1000.0f, 1500.0f};  // the scene's own setting
    auto* splash = app.CreateObject("SplashManager")->AddComponent<SplashManager>();
    splash->canvas = scaler;
    splash->canvaswidth_phone = 790.0f;
    splash->canvaswidth_tablet = 963.0f;
    StepFrames(app, 1);  // the scene starts
    EXPECT_EQ(scaler->referenceResolution, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplashCanvas,
                         ::testing::Values(CanvasCase{"Small", 0, {790.0f, 1136.0f}},
                                           CanvasCase{"Medium", 1, {963.0f, 1136.0f}},
                                           CanvasCase{"Large", 2, {1000.0f, 1500.0f}},
                                           CanvasCase{"Unknown", 7, {1000.0f, 1500.0f}}),
                         [](const ::testing::TestParamInfo<CanvasCase>& p) { return std::string(p.param.name); });

TEST_F(StartupTest, APlaySceneOpenedDirectlyStartsTheDataButLoadsNoScene) {
    App app(folders.Config());
    int builds = 0;
    // This scene creates the managers itself, with no splash. If starting the data also loaded the
    // play scene, the builder would run again and builds would reach 2.
    app.RegisterScene(kPlayScene, [&builds] {
        ++builds;
        App& current = App::Current();
        current.CreateObject("DBManager")->AddComponent<DBManager>();
        current.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
        current.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
        current.CreateObject("GameManager")->AddComponent<GameManager>();
    });
    app.LoadScene(kPlayScene);
    ASSERT_TRUE(StepUntil(app, [] { return RepositoryManager::Instance()->IsLoaded(); }));
    StepSeconds(app, 2.0);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(InScene(app, kPlayScene));
    EXPECT_EQ(PlayerManager::Instance()->ticket, 10);
}

TEST_F(StartupTest, ADataFolderThatCannotBeUsedStopsStartUpWithOneMessage) {
    // A plain file takes the place of the data folder, so the tumblewalk folder below it cannot be
    // created.
    WriteBytes(folders.data(), "not a folder");
    AppConfig config = folders.Config();
    config.dataDir = (folders.data() / "tumblewalk").string();
    std::vector<std::string> told;
    GameLaunch launch(config, [&told] {
        Hooks().onStartupFailure = [&told](const std::string& message) { told.push_back(message); };
    });
    // Stepping well past the usual pause gives a repeated message or a change to the play scene
    // time to show up.
    StepSeconds(launch.app, 3.0);
    EXPECT_TRUE(InScene(launch.app, kStartupScene));
    ASSERT_THAT(told, SizeIs(1));
    EXPECT_THAT(told[0], HasSubstr(config.dataDir));
    ASSERT_TRUE(StartupFailure());
    EXPECT_EQ(*StartupFailure(), told[0]);
}

TEST_F(StartupTest, OtherSubsystemsAddTheirManagersToTheStartUpScene) {
    class Mixer : public Singleton<Mixer> {};
    GameLaunch launch(folders, [] {
        AddStartupObjects([] { App::Current().CreateObject("SoundManager")->AddComponent<Mixer>(); });
    });
    ASSERT_TRUE(launch.ReachPlay());
    EXPECT_NE(Mixer::Instance(), nullptr);  // kept across the scene load like the others
}

// --- the dump ---------------------------------------------------------------------------

TEST_F(StartupTest, TheDumpShowsTheFirstLaunchWalletTheStarterAndThePreferences) {
    GameLaunch launch(folders);
    // null means not loaded. Once loaded, a part without entries is an empty array or object
    // instead, as the achievements and stats below show.
    EXPECT_EQ(launch.Dump("wallet"), json(nullptr));  // nothing loaded yet
    EXPECT_EQ(launch.Dump("owned"), json(nullptr));
    ASSERT_TRUE(launch.ReachPlay());

    const json wallet = launch.Dump("wallet");
    // Coins and gems are compared with the shipped file, because a first launch must not change
    // them. The gift time has no row there, so it is compared with the player file, where its
    // first read stored it.
    EXPECT_EQ(wallet["coin"], QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'coin'"));
    EXPECT_EQ(wallet["gem"], QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'gem'"));
    EXPECT_EQ(wallet["ticket"], 10);
    EXPECT_EQ(wallet["lastGiftTime"], QueryText(folders.playerDB(), "SELECT stringValue FROM player WHERE key = 'gifttime'"));
    EXPECT_EQ(launch.Dump("owned"), json::parse(R"(["kobble"])"));
    EXPECT_EQ(launch.Dump("achievements"), json::array());
    EXPECT_EQ(launch.Dump("stats"), json::object());
    EXPECT_EQ(launch.Dump("prefs"), json::parse(R"({"firstRun": 0})"));
}

TEST_F(StartupTest, TheDumpFollowsTheGame) {
    GameLaunch launch(folders);
    ASSERT_TRUE(launch.ReachPlay());
    PlayerManager& player = *PlayerManager::Instance();
    player.AddToStatistic("playcount", 3);
    // The wallet starts with 10 tickets, so this leaves 10 - 11 = -1: the balance is not held at
    // 0.
    player.AddPlayerTicketToDB(-11);
    player.AddPlayerAchievement(PlayerAchievementModel("CgkIkLvK2YwbEAIQAQ", 10));
    RepositoryManager::Instance()->AddPlayerChampionData(PlayerChampionModel("macbook", 0, 0), true);
    GameManager::SetLastPlayChampion("macbook");
    // One call writes two preferences, the best for the mode and the best for the mode with this
    // champion; both become 12.
    GameManager::SetBestScore(PlayMode::infinity, "macbook", 12);

    EXPECT_EQ(launch.Dump("wallet")["ticket"], -1);
    EXPECT_EQ(launch.Dump("stats"), json::parse(R"({"playcount": 3, "championCount": 2})"));
    EXPECT_EQ(launch.Dump("owned"), json::parse(R"(["kobble", "macbook"])"));
    EXPECT_EQ(launch.Dump("achievements"), json::parse(R"([{"id": "CgkIkLvK2YwbEAIQAQ", "value": 10}])"));
    const json prefs = launch.Dump("prefs");
    EXPECT_EQ(prefs["lastPlayChampion"], "macbook");
    EXPECT_EQ(prefs["bestScore_infinity"], 12);
    EXPECT_EQ(prefs["bestScore_infinity_macbook"], 12);
}

TEST_F(StartupTest, ASecondLaunchShowsTheSamePlayerData) {
    json first;
    {
        GameLaunch launch(folders);
        ASSERT_TRUE(launch.ReachPlay());
        // Taking 200 coins first makes the wallet differ from the shipped one, so the second
        // launch has to read the stored state to match.
        PlayerManager::Instance()->AddPlayerCoinToDB(-200);
        first = {launch.Dump("wallet"), launch.Dump("stats"), launch.Dump("owned"), launch.Dump("prefs")};
    }
    GameLaunch launch(folders);
    ASSERT_TRUE(launch.ReachPlay());
    const json second = {launch.Dump("wallet"), launch.Dump("stats"), launch.Dump("owned"), launch.Dump("prefs")};
    EXPECT_EQ(second, first);
}

// --- the fade overlay ---------------------------------------------------------------------

TEST(SceneTransition, AFadeInCallsBackAfterTwoThirdsOfASecondOfGameTime) {
    TempDir dir;
    AppConfig config;
    config.dataDir = dir.path().string();
    App app(config);
    GameObject* object = app.CreateObject("SceneTransition");
    auto* animator = object->AddComponent<Animator>();
    auto* overlay = object->AddComponent<SceneTransition>();
    overlay->animator = animator;
    int calls = 0;

    overlay->FadeOut();
    EXPECT_TRUE(animator->IsTriggerSet("fadeout"));
    EXPECT_FALSE(animator->IsTriggerSet("fadein"));

    // With game time stopped, the fade's wait must not advance although frames run for two
    // seconds.
    app.clock().timeScale = 0.0f;  // paused
    overlay->FadeIn([&calls] { ++calls; });
    EXPECT_TRUE(animator->IsTriggerSet("fadein"));
    StepSeconds(app, 2.0);
    EXPECT_EQ(calls, 0);

    app.clock().timeScale = 1.0f;
    // At 60 frames a second, two thirds of a second are 40 frames. Checking after 39 and after 41
    // leaves one frame of room on either side for rounding.
    StepFrames(app, 39);  // 0.65 s
    EXPECT_EQ(calls, 0);
    StepFrames(app, 2);
    EXPECT_EQ(calls, 1);
    StepSeconds(app, 1.0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tw::test
