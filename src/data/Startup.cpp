/*
 * Builds the start-up and play scenes and supplies the JSON parts of the dump. Registration stores
 * only the functions: the builders read the app's hooks when a scene is built, and the providers
 * read the live managers when a dump is asked for. The wallet comes from the fields in memory,
 * while statistics and achievements are read from the player database.
 */
#include "data/Startup.h"

#include <nlohmann/json.hpp>

#include <variant>

#include "data/CharacterManager.h"
#include "data/DBManager.h"
#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/Preferences.h"
#include "data/RepositoryManager.h"
#include "data/SceneTransition.h"
#include "data/SplashManager.h"
#include "platform/app/App.h"
#include "platform/template/FieldAccess.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace tw {

namespace {

using nlohmann::json;

// Returns the new component, so the caller can still set its fields, as is done for the splash
// canvas.
template <class T>
T* CreateManager(App& app, const char* name) {
    return app.CreateObject(name)->AddComponent<T>();
}

// The splash: the title on the title screen's calm green, there from the very first frame so
// the window never shows black while the databases are made ready.
void BuildSplashPicture(App& app, GameObject& canvas) {
    GameObject* backdrop = app.CreateObject("backdrop", &canvas);
    backdrop->AddComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<Image>()->color = Color{0.812f, 0.902f, 0.769f, 1.0f};  // #CFE6C4
    GameObject* title = app.CreateObject("title", &canvas);
    auto* rect = title->AddComponent<RectTransform>();
    rect->sizeDelta = {760.0f, 168.0f};
    rect->anchoredPosition = {0.0f, 60.0f};
    title->AddComponent<Image>()->sprite = "sprites/logo.png";
}

void BuildStartupScene() {
    App& app = App::Current();
    // Every manager exists before GameManager wakes up and starts them.
    CreateManager<PreferenceStore>(app, "PreferenceStore");
    CreateManager<DBManager>(app, "DBManager");
    CreateManager<RepositoryManager>(app, "RepositoryManager");
    CreateManager<PlayerManager>(app, "PlayerManager");
    CreateManager<CharacterManager>(app, "CharacterManager");
    // Objects added through the hooks come before GameManager, so its start-up sequence can
    // already find them.
    for (const auto& build : Hooks().buildStartupObjects)
        if (build) build();
    CreateManager<SceneTransition>(app, "SceneTransition");
    GameObject* canvas = app.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    // This square stays for the large UI size; SplashManager::Start narrows the width to 790 for
    // small and 963 for medium by default.
    scaler->referenceResolution = {1136.0f, 1136.0f};
    BuildSplashPicture(app, *canvas);
    // The canvas has to be set before SplashManager::Start, since SetUISize does nothing without
    // one.
    CreateManager<SplashManager>(app, "SplashManager")->canvas = scaler;
    CreateManager<GameManager>(app, "GameManager");
}

void BuildPlayScene() {
    // Looked up at build time, so a builder set after registration still counts.
    if (Hooks().buildPlayScene) Hooks().buildPlayScene();
}

// JSON null marks a part that is not ready yet, unlike an empty object or array, which means there
// are no entries.
std::string Null() { return "null"; }

// The wallet's field table, with the last gift time (a date, which the table does not hold).
std::string WalletJson() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player || !player->IsInitialized()) return Null();
    // The field table arrives as JSON text and is parsed so that the gift time can be added beside
    // coin, gem and ticket.
    json wallet = json::parse(StateFieldsJson(*player));
    wallet["lastGiftTime"] = FormatLocalDateTime(player->lastGiftDateTime);
    return wallet.dump();
}

std::string StatsJson() {
    DBManager* db = DBManager::Instance();
    if (!db || !db->IsReady()) return Null();
    json stats = json::object();
    // The wallet amounts come back among the same integers and are left out here: coin 50 and
    // championCount 3 give only championCount.
    for (const auto& [key, value] : db->GetAllPlayerIntegers())
        if (key != "coin" && key != "gem" && key != "ticket") stats[key] = value;
    return stats.dump();
}

std::string OwnedJson() {
    const RepositoryManager* repository = RepositoryManager::Instance();
    if (!repository || !repository->IsLoaded()) return Null();
    json owned = json::array();
    for (const PlayerChampionModel& record : repository->playerChampionList) owned.push_back(record.championId);
    return owned.dump();
}

std::string AchievementsJson() {
    DBManager* db = DBManager::Instance();
    if (!db || !db->IsReady()) return Null();
    json achievements = json::array();
    for (const PlayerAchievementModel& record : db->GetPlayerAchievements())
        achievements.push_back({{"id", record.achievementId}, {"value", record.value}});
    return achievements.dump();
}

std::string PrefsJson() {
    json prefs = json::object();
    // Each value keeps its stored type in the JSON, so the generic lambda must compile for every
    // type an entry can hold.
    for (const auto& entry : Prefs().Entries())
        std::visit([&prefs, &key = entry.first](const auto& v) { prefs[key] = v; }, entry.second);
    return prefs.dump();
}

}  // namespace

StartupHooks& Hooks() { return App::Current().State<StartupHooks>(); }

void RegisterDataScenes(App& app) {
    app.RegisterScene(kStartupScene, BuildStartupScene);
    app.RegisterScene(kPlayScene, BuildPlayScene);
    app.SetDumpProvider("wallet", WalletJson);
    app.SetDumpProvider("stats", StatsJson);
    app.SetDumpProvider("owned", OwnedJson);
    app.SetDumpProvider("achievements", AchievementsJson);
    app.SetDumpProvider("prefs", PrefsJson);
}

void SetPlaySceneBuilder(std::function<void()> build) { Hooks().buildPlayScene = std::move(build); }

// Builders run in the order they were added.
void AddStartupObjects(std::function<void()> build) { Hooks().buildStartupObjects.push_back(std::move(build)); }

// None is also the answer before a DBManager exists, so it does not prove that start-up has
// finished.
std::optional<std::string> StartupFailure() {
    const DBManager* db = DBManager::Instance();
    if (!db || db->startupError().empty()) return std::nullopt;
    return db->startupError();
}

}  // namespace tw
