/*
 * Checks the settings, best scores and start-up of GameManager against a real preference file in a
 * temporary folder. The settings tests call its static getters and setters, then look at the live
 * store through Prefs() or at a second store opened on the same file, so a value that was set but
 * not saved shows up. The start-up tests replace entries in Hooks() with lambdas that record their
 * calls, add the component to an app object and step a few frames before reading the record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/CharacterManager.h"
#include "data/DataTestSupport.h"
#include "data/GameManager.h"
#include "data/Preferences.h"

namespace tw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class GameManagerPrefs : public ::testing::Test {
protected:
    // Only the data folder is set. No asset folder is named and no database is copied, which the
    // start-up tests below rely on.
    static AppConfig InFolder(const TempDir& dir) {
        AppConfig config;
        config.dataDir = dir.path().string();
        return config;
    }
    // The store as the next launch would read it from the file.
    PrefStore Saved() const { return PrefStore(dir.path() / kPreferenceFileName); }

    // Must stay declared before the app: the app's initialiser reads this folder, and members are
    // destroyed in reverse order, so the folder is removed only after the app has gone.
    TempDir dir;
    App app{InFolder(dir)};
};

// Every getter is called before the last check, which needs them all behind it to show that a
// default is returned without being written. Padding is the one switch that starts off.
TEST_F(GameManagerPrefs, AFreshStoreGivesTheDefaults) {
    EXPECT_EQ(GameManager::GetUISizeType(), UISizeType::small);
    EXPECT_TRUE(GameManager::GetEffectActive());
    EXPECT_FALSE(GameManager::GetPaddingActive());
    EXPECT_TRUE(GameManager::GetSoundActive());
    EXPECT_TRUE(GameManager::GetControlHand());
    EXPECT_EQ(GameManager::GetPlayMode(), PlayMode::infinity);
    // A missing best score reads as 0 for the mode and for the champion alike, so the first score
    // above 0 counts as a new best.
    for (PlayMode mode : {PlayMode::campaign, PlayMode::infinity, PlayMode::test}) {
        EXPECT_EQ(GameManager::GetBestScore(mode), 0);
        EXPECT_EQ(GameManager::GetChampionBestScore(mode, "kobble"), 0);
    }
    EXPECT_EQ(GameManager::GetLastPlayChampion(), "kobble");
    EXPECT_EQ(GameManager::GetLastTestMapFile(), "1");
    EXPECT_TRUE(Prefs().Entries().empty());  // reading stores nothing
}

// Ties a preference key to the pair of static functions that read and write it, so one loop can
// put all the switches through the same checks.
struct Switch {
    const char* key;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

const std::vector<Switch>& Switches() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. An entry added here is covered by both switch tests.
    static const std::vector<Switch> switches = {
        {"useEffect", GameManager::GetEffectActive, GameManager::SetEffectActive},
        {"usePadding", GameManager::GetPaddingActive, GameManager::SetPaddingActive},
        {"useSound", GameManager::GetSoundActive, GameManager::SetSoundActive},
        {"rightHander", GameManager::GetControlHand, GameManager::SetControlHand},
    };
    return switches;
}

TEST_F(GameManagerPrefs, ASwitchIsOnOnlyWhenItsIntegerIsOne) {
    for (const Switch& s : Switches()) {
        // 2 and -1 are the telling cases: a getter that took any non-zero integer as on would pass
        // with 1 and 0 but fail with these.
        for (const auto& [stored, on] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
            // Written past the setter, which takes only a bool and so could not store 2 or -1.
            Prefs().SetInt(s.key, stored);
            EXPECT_EQ(s.get(), on) << s.key << " = " << stored;
        }
    }
}

TEST_F(GameManagerPrefs, SwitchSettersStoreOneOrZeroAndSave) {
    for (const Switch& s : Switches()) {
        s.set(false);
        // The fallback -7 is a value no setter stores. With 0 as the fallback, a key that never
        // reached the file would look like a switch saved as off.
        EXPECT_EQ(Saved().GetInt(s.key, -7), 0) << s.key;
        EXPECT_FALSE(s.get()) << s.key;
        s.set(true);
        EXPECT_EQ(Saved().GetInt(s.key, -7), 1) << s.key;
        EXPECT_TRUE(s.get()) << s.key;
    }
}

TEST_F(GameManagerPrefs, TurningTheSoundOffSilencesTheMixerToo) {
    std::vector<std::string> calls;
    // Stands in for the mixer. It writes to and saves the same store from inside SetSoundActive,
    // so the two file checks at the end also show that neither write loses the other.
    Hooks().setSoundEffectsOn = [&calls](bool on) {
        calls.push_back(on ? "on" : "off");
        // The mixer keeps its own switch in the store.
        Prefs().SetInt("sfx", on ? 1 : 0);
        Prefs().Save();
    };
    GameManager::SetSoundActive(false);
    EXPECT_THAT(calls, ElementsAre("off"));
    EXPECT_EQ(Saved().GetInt("useSound", -7), 0);
    EXPECT_EQ(Saved().GetInt("sfx", -7), 0);
}

// The enum is stored as its integer, so medium is 1 in the file. Reordering the enumerators would
// change the meaning of files already saved.
TEST_F(GameManagerPrefs, TheUISizeIsLoggedAndStored) {
    GameManager::SetUISizeType(UISizeType::medium);
    EXPECT_EQ(GameManager::GetUISizeType(), UISizeType::medium);
    EXPECT_EQ(Saved().GetInt("uiSize", -7), 1);
    EXPECT_THAT(Matching(app.log().Lines(), {"GameManager.SetUISizeType(medium)"}), SizeIs(1));
}

TEST_F(GameManagerPrefs, TheChosenPlayModeIsKeptAndAnUnknownOnePlaysEndless) {
    GameManager::SetPlayMode(PlayMode::campaign);
    EXPECT_EQ(GameManager::GetPlayMode(), PlayMode::campaign);
    EXPECT_EQ(Saved().GetInt("playMode", -7), 0);
    // No mode has the number 9. The getter must map it to infinity, the same answer as for an
    // empty store, and not cast it to a mode that does not exist.
    Prefs().SetInt("playMode", 9);
    EXPECT_EQ(GameManager::GetPlayMode(), PlayMode::infinity);
}

TEST_F(GameManagerPrefs, TheLastChampionAndTestMapAreKept) {
    GameManager::SetLastPlayChampion("necromancer");
    // The test map is kept as text, not as a number, hence GetString for "12" below.
    GameManager::SetLastTestMapFile("12");
    EXPECT_EQ(GameManager::GetLastPlayChampion(), "necromancer");
    EXPECT_EQ(Saved().GetString("lastPlayChampion"), "necromancer");
    EXPECT_EQ(Saved().GetString("lastTestMapFile"), "12");
}

TEST_F(GameManagerPrefs, ABestScoreIsNewOnlyWhenItBeatsTheModesBest) {
    // One call can write two keys: bestScore_<mode> and bestScore_<mode>_<champion>. The return
    // value speaks for the mode key only, so false does not mean that nothing was stored.
    EXPECT_TRUE(GameManager::SetBestScore(PlayMode::infinity, "kobble", 120));
    EXPECT_EQ(Saved().GetInt("bestScore_infinity"), 120);
    EXPECT_EQ(Saved().GetInt("bestScore_infinity_kobble"), 120);

    // A tie is not a new best and writes nothing.
    const PrefEntries before = Prefs().Entries();
    EXPECT_FALSE(GameManager::SetBestScore(PlayMode::infinity, "kobble", 120));
    EXPECT_EQ(Prefs().Entries(), before);

    // Another champion's lower score is that champion's best only.
    EXPECT_FALSE(GameManager::SetBestScore(PlayMode::infinity, "amazon", 100));
    EXPECT_EQ(Saved().GetInt("bestScore_infinity_amazon"), 100);
    EXPECT_EQ(Saved().GetInt("bestScore_infinity"), 120);

    // 130 beats the mode's 120, so both the mode key and amazon's own key move up. Kobble's 120 is
    // a separate key and must stay.
    EXPECT_TRUE(GameManager::SetBestScore(PlayMode::infinity, "amazon", 130));
    EXPECT_EQ(GameManager::GetBestScore(PlayMode::infinity), 130);
    EXPECT_EQ(GameManager::GetChampionBestScore(PlayMode::infinity, "kobble"), 120);

    // Each mode keeps its own.
    EXPECT_TRUE(GameManager::SetBestScore(PlayMode::campaign, "kobble", 5));
    EXPECT_EQ(Saved().GetInt("bestScore_campaign"), 5);
    EXPECT_EQ(Saved().GetInt("bestScore_campaign_kobble"), 5);
    EXPECT_EQ(GameManager::GetBestScore(PlayMode::test), 0);
}

TEST_F(GameManagerPrefs, ALowerScoreChangesNothing) {
    GameManager::SetBestScore(PlayMode::test, "pengo", 40);
    // A copy of all entries, so the comparison below catches a change to any key and not just to
    // the two score keys. 39 is below both the mode's and pengo's 40.
    const PrefEntries before = Prefs().Entries();
    EXPECT_FALSE(GameManager::SetBestScore(PlayMode::test, "pengo", 39));
    EXPECT_EQ(Prefs().Entries(), before);
}

// --- start-up of the managers -----------------------------------------------------------------

TEST_F(GameManagerPrefs, StartUpRunsOnceInTheSingletonInOrder) {
    std::vector<std::string> calls;
    // The theme assets belong to the template registry; any address stands in for one here.
    static const int forestAsset = 0;
    // The address is only filed and compared, never read through, so it need not point at a real
    // Theme.
    const Theme* forest = reinterpret_cast<const Theme*>(&forestAsset);
    Hooks().fileThemes = [&calls, forest](GameManager& manager) {
        calls.push_back("themes");
        manager.FileTheme("forest", forest);
    };
    Hooks().initSpriteManager = [&calls] { calls.push_back("sprites"); };
    // Records whether the six characters were already loaded when this hook ran. The test never
    // calls InitCharacterManager itself, so the dictionary is filled only if start-up did it
    // first.
    Hooks().initAdsManager = [&calls] {
        calls.push_back(CharacterManager::Instance()->characterDictionary.size() == 6 ? "adverts after characters"
                                                                                     : "adverts too early");
    };
    Hooks().initGameService = [&calls] { calls.push_back("game service"); };

    app.CreateObject("CharacterManager")->AddComponent<CharacterManager>();
    auto* manager = app.CreateObject("GameManager")->AddComponent<GameManager>();
    // Held as a Ref and not a raw pointer, because the object is expected to be destroyed during
    // the frames below and the Ref then tests false.
    Ref<GameObject> duplicate = app.CreateObject("GameManager (2)");
    duplicate->AddComponent<GameManager>();
    StepFrames(app, 2);

    // The exact list proves both the order and that the second GameManager ran none of the hooks
    // again.
    EXPECT_THAT(calls, ElementsAre("themes", "sprites", "adverts after characters", "game service"));
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_FALSE(duplicate);
    EXPECT_THAT(Matching(app.log().Lines(), {"GameManager.InitGameManager()"}), SizeIs(1));

    EXPECT_EQ(manager->GetTheme("forest"), forest);
    // An unknown key gives null and one log line, so a caller has to check the result.
    EXPECT_EQ(manager->GetTheme("lava"), nullptr);
    EXPECT_THAT(Matching(app.log().Lines(), {"themeDictionary do not have key: lava"}), SizeIs(1));
}

TEST_F(GameManagerPrefs, WithoutDatabasesStartUpStopsAndSaysSo) {
    std::vector<std::string> failures;
    Hooks().onStartupFailure = [&failures](const std::string& message) { failures.push_back(message); };
    // No DBManager is created by this test and no shipped databases are at hand. Three frames with
    // a single message show that the failure is reported once and not on each frame.
    auto* manager = app.CreateObject("GameManager")->AddComponent<GameManager>();
    StepFrames(app, 3);
    EXPECT_FALSE(manager->databasesReady());
    EXPECT_THAT(failures, SizeIs(1));
}

}  // namespace
}  // namespace tw::test
