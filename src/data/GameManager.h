#pragma once
// The process-wide hub of global settings: the visual themes by id, the economy constants,
// every player preference that is not audio (UI size, effects, padding, sound switch,
// control hand, play mode, best scores, last champion, last test map), and the start-up of
// the other managers, the databases, the champion repository and the move to the play scene.
#include <map>
#include <string>

#include "core/RunTypes.h"
#include "data/UISizeType.h"
#include "platform/app/Singleton.h"

namespace tw {

struct Theme;

class GameManager final : public Singleton<GameManager> {
public:
    static constexpr int gachaPrice = 200;        // coins per gacha draw
    static constexpr int coinDoubleValue = 10;    // coins a run must earn for the doubling offer
    static constexpr int continueCoinValue = 100; // coins to continue a dead run
    static constexpr int giftTime = 3600;         // seconds from one free gift to the next
    static constexpr const char* gameWebSite = "https://tumblewalk.example.com";

    // The themes by themeId; the theme assets belong to the template registry.
    std::map<std::string, const Theme*> themeDictionary;

    // Runs once, in the object that becomes the singleton.
    void InitGameManager();
    Sequence InitGameManagerHelper();
    // Whether the start-up sequence has got past the databases (or has stopped on them).
    bool databasesReady() const { return databasesReady_; }

    void FileTheme(const std::string& themeId, const Theme* theme);
    // None, with a log line, for an id that is not filed.
    const Theme* GetTheme(const std::string& themeId) const;

    // Preferences. Each setter saves the store at once.
    static UISizeType GetUISizeType();
    static void SetUISizeType(UISizeType uiSizeType);
    static bool GetEffectActive();
    static void SetEffectActive(bool value);
    static bool GetPaddingActive();
    static void SetPaddingActive(bool value);
    static bool GetSoundActive();
    // Also switches the sound-effect mixer.
    static void SetSoundActive(bool value);
    // Whether rewarded adverts are offered at all; off, no advert is ever ready.
    static bool GetAdvertsActive();
    static void SetAdvertsActive(bool value);
    // Accessibility: shape tells on hazards (not only their colours), reduced motion (no
    // camera swings or zooms, no flashes, panels fade rather than slide), and larger text.
    static bool GetHazardTellsActive();
    static void SetHazardTellsActive(bool value);
    static bool GetReducedMotion();
    static void SetReducedMotion(bool value);
    static bool GetLargeText();
    static void SetLargeText(bool value);
    static bool GetControlHand();  // true: right-handed layout
    static void SetControlHand(bool value);
    static PlayMode GetPlayMode();
    static void SetPlayMode(PlayMode playMode);
    static int GetBestScore(PlayMode playMode);
    static int GetChampionBestScore(PlayMode playMode, const std::string& championId);
    // True when value is a new best of the play mode (a tie is not).
    static bool SetBestScore(PlayMode playMode, const std::string& championId, int value);
    static std::string GetLastPlayChampion();
    static void SetLastPlayChampion(const std::string& championId);
    static std::string GetLastTestMapFile();
    static void SetLastTestMapFile(const std::string& mapFile);

protected:
    void OnSingletonAwake() override { InitGameManager(); }

private:
    bool databasesReady_ = false;
};

}  // namespace tw
