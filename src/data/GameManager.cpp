/*
 * Brings the game's managers up and stores the player's settings and best scores. InitGameManager
 * runs the direct steps first: it empties the theme map, lets a hook refill it, and sets up
 * characters and whatever other services have hooks. It then starts a sequence that waits for both
 * databases and, only when they are open, initialises the repository and asks the splash to load
 * the play scene. The preference accessors keep no copy in this class: they go to Prefs() on every
 * call, so they do not wait for that sequence.
 */
#include "data/GameManager.h"

#include "data/CharacterManager.h"
#include "data/DBManager.h"
#include "data/Preferences.h"
#include "data/RepositoryManager.h"
#include "data/SplashManager.h"
#include "data/StartupHooks.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

// These texts are the keys the settings are stored under; changing one leaves the saved value
// behind, and the setting falls back to its default.
constexpr const char* kUISize = "uiSize";
constexpr const char* kUseEffect = "useEffect";
constexpr const char* kUsePadding = "usePadding";
constexpr const char* kUseSound = "useSound";
constexpr const char* kRightHander = "rightHander";
constexpr const char* kUseAdverts = "useAdverts";
constexpr const char* kUseHazardTells = "useHazardTells";
constexpr const char* kReducedMotion = "reducedMotion";
constexpr const char* kLargeText = "largeText";
constexpr const char* kPlayMode = "playMode";
constexpr const char* kLastPlayChampion = "lastPlayChampion";
constexpr const char* kLastTestMapFile = "lastTestMapFile";
constexpr const char* kDefaultChampion = "kobble";
constexpr const char* kDefaultTestMap = "1";

// Exactly 1 means on: a stored 0, 2 or -1 reads as off, whatever the default is.
bool GetFlag(const char* key, int defaultValue) { return Prefs().GetInt(key, defaultValue) == 1; }

void SetInt(const char* key, int value) {
    PrefStore& store = Prefs();
    store.SetInt(key, value);
    store.Save();
}

void SetString(const char* key, const std::string& value) {
    PrefStore& store = Prefs();
    store.SetString(key, value);
    store.Save();
}

std::string BestScoreKey(PlayMode playMode) { return "bestScore_" + std::string(ToString(playMode)); }

// Extends the mode's own key, so a champion's best and the mode's best have separate entries: for
// kobble, the mode's key followed by _kobble.
std::string ChampionBestScoreKey(PlayMode playMode, const std::string& championId) {
    return BestScoreKey(playMode) + "_" + championId;
}

void ReportStartupFailure(const std::string& message) {
    // Logged first, so the reason is recorded even when no hook is set to show it.
    Log("GameManager: start-up stopped: " + message);
    if (Hooks().onStartupFailure) Hooks().onStartupFailure(message);
}

}  // namespace

// --- start-up -----------------------------------------------------------------------

void GameManager::InitGameManager() {
    Log("GameManager.InitGameManager()");
    StartupHooks& hooks = Hooks();
    // Emptied before the hook files the themes, so a repeated call keeps no pointer from an
    // earlier filing.
    themeDictionary.clear();
    if (hooks.fileThemes) hooks.fileThemes(*this);
    if (hooks.initSpriteManager) hooks.initSpriteManager();
    if (CharacterManager* characters = CharacterManager::Instance()) characters->InitCharacterManager();
    if (hooks.initAdsManager) hooks.initAdsManager();
    if (hooks.initGameService) hooks.initGameService();
    // The remaining steps depend on the databases, so they run as a sequence; do not assume the
    // databases are open when this call returns.
    StartSequence(InitGameManagerHelper());
}

Sequence GameManager::InitGameManagerHelper() {
    Ref<DBManager> db = DBManager::Instance();
    if (!db) {
        ReportStartupFailure("there is no DBManager in the scene");
        co_return;
    }
    // Runs on the DBManager and is awaited here. The wait ends after a failure as well as a
    // success, so IsReady has to decide which it was.
    const SequenceHandle databases = db->StartSequence(db->InitDBManager());
    co_await databases;
    // The manager is tested again because the earlier check was made before the wait. An empty
    // startupError gives the general message instead.
    if (!db || !db->IsReady()) {
        ReportStartupFailure(db && !db->startupError().empty() ? db->startupError()
                                                               : "the databases could not be opened");
        co_return;
    }
    // Set before the repository and the splash are started, so both run with the flag already
    // true; the two failure exits leave it false.
    databasesReady_ = true;
    if (RepositoryManager* repository = RepositoryManager::Instance()) repository->InitRepositoryManager();
    // Opened straight into the play scene there is no splash, and no scene to load.
    if (SplashManager* splash = FindObjectOfType<SplashManager>()) splash->LoadPlayScene();
}

// Filing an id a second time replaces the earlier theme. Only the pointer is kept, so the theme
// must outlive its entry.
void GameManager::FileTheme(const std::string& themeId, const Theme* theme) { themeDictionary[themeId] = theme; }

const Theme* GameManager::GetTheme(const std::string& themeId) const {
    const auto it = themeDictionary.find(themeId);
    if (it == themeDictionary.end()) {
        Log("themeDictionary do not have key: " + themeId);
        return nullptr;
    }
    return it->second;
}

// --- preferences --------------------------------------------------------------------

UISizeType GameManager::GetUISizeType() {
    // Passed on as stored: a size the game does not know leaves the canvases as they are.
    return static_cast<UISizeType>(Prefs().GetInt(kUISize, 0));
}

void GameManager::SetUISizeType(UISizeType uiSizeType) {
    Log("GameManager.SetUISizeType(" + std::string(ToString(uiSizeType)) + ")");
    SetInt(kUISize, static_cast<int>(uiSizeType));
}

bool GameManager::GetEffectActive() { return GetFlag(kUseEffect, 1); }
void GameManager::SetEffectActive(bool value) { SetInt(kUseEffect, value ? 1 : 0); }
bool GameManager::GetPaddingActive() { return GetFlag(kUsePadding, 0); }
void GameManager::SetPaddingActive(bool value) { SetInt(kUsePadding, value ? 1 : 0); }
bool GameManager::GetSoundActive() { return GetFlag(kUseSound, 1); }

void GameManager::SetSoundActive(bool value) {
    // The mixer keeps its own switch and preference; then ours follows.
    if (Hooks().setSoundEffectsOn) Hooks().setSoundEffectsOn(value);
    SetInt(kUseSound, value ? 1 : 0);
}

bool GameManager::GetAdvertsActive() { return GetFlag(kUseAdverts, 1); }
void GameManager::SetAdvertsActive(bool value) { SetInt(kUseAdverts, value ? 1 : 0); }

// Tells are on for a new player: they cost nothing to those who read the colours, and a
// colour-blind player should not have to find a setting before the first thorn floor.
bool GameManager::GetHazardTellsActive() { return GetFlag(kUseHazardTells, 1); }
void GameManager::SetHazardTellsActive(bool value) { SetInt(kUseHazardTells, value ? 1 : 0); }
bool GameManager::GetReducedMotion() { return GetFlag(kReducedMotion, 0); }
void GameManager::SetReducedMotion(bool value) { SetInt(kReducedMotion, value ? 1 : 0); }
bool GameManager::GetLargeText() { return GetFlag(kLargeText, 0); }
void GameManager::SetLargeText(bool value) { SetInt(kLargeText, value ? 1 : 0); }

bool GameManager::GetControlHand() { return GetFlag(kRightHander, 1); }
void GameManager::SetControlHand(bool value) { SetInt(kRightHander, value ? 1 : 0); }

// The range check relies on test being the highest mode value; a mode added after it would read
// back as infinity until that bound is moved.
PlayMode GameManager::GetPlayMode() {
    const int stored = Prefs().GetInt(kPlayMode, static_cast<int>(PlayMode::infinity));
    // A mode this version does not know plays the endless mode.
    if (stored < 0 || stored > static_cast<int>(PlayMode::test)) return PlayMode::infinity;
    return static_cast<PlayMode>(stored);
}

void GameManager::SetPlayMode(PlayMode playMode) { SetInt(kPlayMode, static_cast<int>(playMode)); }

int GameManager::GetBestScore(PlayMode playMode) { return Prefs().GetInt(BestScoreKey(playMode), 0); }

int GameManager::GetChampionBestScore(PlayMode playMode, const std::string& championId) {
    return Prefs().GetInt(ChampionBestScoreKey(playMode, championId), 0);
}

// The result tells whether the mode's best was beaten, not whether anything was stored. With a
// champion best of 50 and a mode best of 80, a score of 60 is saved for the champion but returns
// false, 80 ties the mode's best and also returns false, and 90 replaces both and returns true.
bool GameManager::SetBestScore(PlayMode playMode, const std::string& championId, int value) {
    // Both bests of one score go to the file in one write, so a kill can never keep the
    // champion's new best without the mode's.
    PrefStore& store = Prefs();
    // Both comparisons are made before either write. A best not yet stored reads as 0, so a first
    // score of 0 writes nothing.
    const bool championBest = GetChampionBestScore(playMode, championId) < value;
    const bool modeBest = GetBestScore(playMode) < value;
    if (championBest) store.SetInt(ChampionBestScoreKey(playMode, championId), value);
    if (modeBest) store.SetInt(BestScoreKey(playMode), value);
    if (championBest || modeBest) store.Save();
    return modeBest;
}

std::string GameManager::GetLastPlayChampion() { return Prefs().GetString(kLastPlayChampion, kDefaultChampion); }
void GameManager::SetLastPlayChampion(const std::string& championId) { SetString(kLastPlayChampion, championId); }
std::string GameManager::GetLastTestMapFile() { return Prefs().GetString(kLastTestMapFile, kDefaultTestMap); }
void GameManager::SetLastTestMapFile(const std::string& mapFile) { SetString(kLastTestMapFile, mapFile); }

}  // namespace tw
