#pragma once
// Where start-up reaches subsystems built elsewhere: the themes, the sprite registry, the
// advert service, the game service, the template registry and the sound-effect mixer, plus
// the objects they add to the start-up and play scenes. Each hook is optional; an empty one
// is skipped. Set them before the start-up scene loads; they belong to the running app, so
// the next app starts with none.
#include <functional>
#include <string>
#include <vector>

namespace tw {

class GameManager;

struct StartupHooks {
    // Files every theme with GameManager::FileTheme, in list order.
    std::function<void(GameManager&)> fileThemes;
    std::function<void()> initSpriteManager;   // SpriteManager.InitSpriteManager()
    std::function<void()> initAdsManager;      // AdsManager.InitAdsManager()
    std::function<void()> initGameService;     // GPGSManager.Init()
    // PrefabManager.InitPrefabManager(), once the repository has loaded the champions.
    std::function<void()> initPrefabManager;
    // Switches the sound-effect mixer on or off and stores its own preference.
    std::function<void(bool on)> setSoundEffectsOn;

    // More long-lived managers of the start-up scene (sound, music, adverts, ...): each is
    // called while the scene is built, after the data managers exist.
    std::vector<std::function<void()>> buildStartupObjects;
    // The objects of the scene "play"; empty leaves the scene empty.
    std::function<void()> buildPlayScene;

    // Told once when start-up stops because the data folder or a database cannot be used.
    std::function<void(const std::string& message)> onStartupFailure;
};

// The running app's hooks.
StartupHooks& Hooks();

}  // namespace tw
