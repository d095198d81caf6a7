/*
 * Fits the game into an app: it registers component types by name, installs dump providers and
 * services, loads the templates and hands the start-up code its hooks. RegisterGame sets the
 * order, with types first, templates next and the start-up callbacks last. The managers and the
 * play scene are made inside those callbacks, which find what they need when they run. The
 * template library and the install-once flag sit in per-app state reached through App::Current().
 * GameScriptWords stands apart and just returns fixed words for a script driver.
 */
#include "core/GameSetup.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/CameraController.h"
#include "core/DailyRun.h"
#include "core/ChampionComponent.h"
#include "core/ChampionSetup.h"
#include "core/ActionButton.h"
#include "core/AutoplayComponent.h"
#include "core/ActionPreview.h"
#include "core/InputManager.h"
#include "core/PlayManager.h"
#include "data/Startup.h"
#include "path/NewPathManager.h"
#include "path/PathSetup.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/ControllerLoader.h"
#include "platform/app/App.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/GraphicsComponents.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/template/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Slider.h"
#include "platform/template/TemplateLibrary.h"
#include "platform/ui/UiComponents.h"
#include "services/AchievementManager.h"
#include "services/AdsManager.h"
#include "services/GPGSManager.h"
#include "services/HouseAdverts.h"
#include "services/LocalGameService.h"
#include "ui/AchievementPanel.h"
#include "ui/HouseAdvertPanel.h"
#include "ui/LeaderboardPanel.h"
#include "ui/ButtonSoundComponent.h"
#include "ui/ChampionPanel.h"
#include "ui/ChampionRowControl.h"
#include "ui/ChampionPreview.h"
#include "ui/ObtainPanel.h"
#include "ui/GameOverPanel.h"
#include "ui/GiftPanel.h"
#include "ui/MainPanel.h"
#include "ui/GotchaPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingPanel.h"
#include "ui/UIManager.h"

namespace tw {

namespace {

// The templates live as long as the app that loaded them; a new app loads its own.
struct GameTemplates {
    // Owns the library, so assigning a new one destroys the one before it.
    std::unique_ptr<TemplateLibrary> library;
};
// Returns the slot itself, not a copy, so RegisterGame can assign through it. The slot is empty
// until then.
std::unique_ptr<TemplateLibrary>& Library() { return App::Current().State<GameTemplates>().library; }

// Makes a new object with one T on it at every call. It does not look for an existing manager, so
// the caller has to make sure that it runs once.
template <class T>
void CreateManager(const char* name) {
    App::Current().CreateObject(name)->AddComponent<T>();
}

// Handed over as a callback in InstallStartupHooks and run when the play scene is built. Without a
// current library the scene file is skipped, but the autoplay object is still made if the config
// asks for it.
void BuildPlayScene() {
    if (TemplateLibrary* library = TemplateLibrary::Current()) library->BuildSceneFromFile("scenes/play.json");
    if (App::Current().config().autoplay) CreateManager<AutoplayComponent>("Autoplay");
}

// Once per app: the start-up objects are a list, and a second call would make each twice.
void InstallStartupHooks() {
    // The local type gives the flag a state slot of its own, which code outside this function
    // cannot name.
    struct Installed {
        bool done = false;
    };
    // exchange sets the flag and returns its old value: the first call gets false and goes on, the
    // second gets true and leaves before anything is added.
    if (std::exchange(App::Current().State<Installed>().done, true)) return;
    // The hooks below look their manager up at the time of the call and keep no pointer to it, so
    // they can be set before the managers exist. With no manager there, a hook does nothing.
    StartupHooks& hooks = Hooks();
    hooks.initAdsManager = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->InitAdsManager();
    };
    // The two services are started independently, so the lack of one does not keep the other from
    // its Init.
    hooks.initGameService = [] {
        if (GPGSManager* service = GPGSManager::Instance()) service->Init();
        if (GameCenterManager* center = GameCenterManager::Instance()) center->Init();
    };
    hooks.setSoundEffectsOn = [](bool on) {
        if (SoundManager* sound = SoundManager::Instance()) sound->SetSFXState(on);
    };
    // The managers are made in this order, each on its own object.
    AddStartupObjects([] {
        CreateManager<SoundManager>("SoundManager");
        CreateManager<MusicManager>("MusicManager");
        CreateManager<AdsManager>("AdsManager");
        CreateManager<GPGSManager>("GPGSManager");
        CreateManager<GameCenterManager>("GameCenterManager");
    });
    SetPlaySceneBuilder(BuildPlayScene);
}

}  // namespace

// Ties each C++ type to the string by which content files ask for it. The strings are part of the
// content format: renaming one here cuts off the files that use the old name, and a new component
// named in content needs its own line.
void RegisterGameComponentTypes() {
    RegisterComponentType<AudioSource>("AudioSource");
    RegisterComponentType<PlayManager>("PlayManager");
    RegisterComponentType<DailyRun>("DailyRun");
    RegisterComponentType<CameraController>("CameraController");
    RegisterComponentType<InputManager>("InputManager");
    RegisterComponentType<ActionButton>("ActionButton");
    RegisterComponentType<AutoplayComponent>("AutoplayComponent");
    RegisterComponentType<ActionPreview>("ActionPreview");
    RegisterComponentType<UIManager>("UIManager");
    RegisterComponentType<HeartSlot>("HeartSlot");
    RegisterComponentType<CanvasHud>("CanvasHud");
    RegisterComponentType<MainPanel>("MainPanel");
    RegisterComponentType<GameOverPanel>("GameOverPanel");
    RegisterComponentType<GiftPanel>("GiftPanel");
    RegisterComponentType<PausePanel>("PausePanel");
    RegisterComponentType<ButtonSoundComponent>("ButtonSoundComponent");
    RegisterComponentType<ChampionPreview>("ChampionPreview");
    RegisterComponentType<ChampionPanel>("ChampionPanel");
    RegisterComponentType<ChampionRowControl>("ChampionRowControl");
    RegisterComponentType<GotchaPanel>("GotchaPanel");
    RegisterComponentType<ObtainPanel>("ObtainPanel");
    RegisterComponentType<SettingPanel>("SettingPanel");
    RegisterComponentType<AchievementManager>("AchievementManager");
    RegisterComponentType<SoundManager>("SoundManager");
    RegisterComponentType<MusicManager>("MusicManager");
    RegisterComponentType<AdsManager>("AdsManager");
    RegisterComponentType<GPGSManager>("GPGSManager");
    RegisterComponentType<GameCenterManager>("GameCenterManager");
    RegisterComponentType<HouseAdvertPanel>("HouseAdvertPanel");
    RegisterComponentType<LeaderboardPanel>("LeaderboardPanel");
    RegisterComponentType<AchievementPanel>("AchievementPanel");
}

// The dump words have to match the names given to SetDumpProvider, such as files in RegisterGame
// or run in PlayManager::RegisterDump.
ScriptWords GameScriptWords() {
    ScriptWords words;
    words.dumpFields = {"frame",   "scene",  "state",        "playMode", "timeScale", "run",     "champion",
                        "path",    "tombstones", "wallet",   "stats",    "owned",     "achievements", "prefs",
                        "texts",   "active", "hearts",       "triggers", "sounds",    "log",     "adverts",
                        "service", "files",  "shares",       "urls",     "rects",     "view",     "autoplay",
                        "counts", "focus",
                        // The menus' own state, from the panels that provide it.
                        "championPanel", "obtainPanel", "gotchaPanel",
                        // The accessibility settings in force.
                        "access",
                        // The daily run: its date, clock, the day's best and the ghost.
                        "daily"};
    words.playScene = kPlayScene;
    words.stateField = "state";
    // The state provider returns JSON text, in which a string keeps its quotes, so the quotes are
    // part of this word.
    words.readyState = "\"main\"";
    words.tapButtons = {{"step", "UIManager.button_step"}, {"jump", "UIManager.button_jump"}};
    return words;
}

namespace {
// Whether the screenshots the game writes are there.
std::string FilesJson(App& app) {
    const std::filesystem::path cache = app.temporaryCachePath();
    // With an error_code, exists reports trouble by returning false and does not throw, so an
    // unreadable folder shows up as a missing file.
    std::error_code ec;
    const bool deathcam = std::filesystem::exists(cache / "deathcam.png", ec);
    const bool sharecam = std::filesystem::exists(cache / "sharecam.png", ec);
    // With only the first screenshot there, this gives {"deathcam":true,"sharecam":false}.
    return std::string("{\"deathcam\":") + (deathcam ? "true" : "false") + ",\"sharecam\":" +
           (sharecam ? "true" : "false") + "}";
}
}  // namespace

// app has to be the current app, because Library() and InstallStartupHooks go through
// App::Current(). The types are registered before the templates are loaded, since templates name
// them.
void RegisterGame(App& app) {
    RegisterAnimationComponentTypes();
    RegisterGraphicsComponentTypes();
    RegisterPathComponentTypes();
    RegisterChampionComponentTypes();
    RegisterGameComponentTypes();
    InstallUi(app);
    // Looks at the disk at each dump, so screenshots written after start-up are seen.
    app.SetDumpProvider("files", [&app] { return FilesJson(app); });
    // The desktop's outside world: the house advert and the local game service.
    app.SetAdverts(std::make_unique<HouseAdverts>());
    app.SetGameService(std::make_unique<LocalGameService>(app.persistentDataPath()));

    // A repeated call for the same app replaces the library here, while InstallStartupHooks keeps
    // its first installation.
    Library() = std::make_unique<TemplateLibrary>(app);
    Library()->LoadFolder("templates");
    // Every animation controller is read now, not when the first block, trap or item of a
    // kind turns up mid-run and stalls that frame with a parse.
    PreloadAnimatorControllers("animation");

    InstallPathStartup();
    InstallStartupHooks();
    RegisterDataScenes(app);
    RegisterChampionDump();
}

}  // namespace tw
