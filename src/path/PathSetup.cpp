/*
 * Binds the component names used in template files to their classes and plugs the path's work into
 * game start-up. RegisterPathComponentTypes fills the registry, while InstallPathStartup stores
 * callbacks for start-up to run. The sprite and prefab callbacks look their manager up when they
 * run, because the objects that carry the managers are themselves made by a start-up callback and
 * need not exist at installation.
 */
#include "path/PathSetup.h"

#include <utility>

#include "data/Startup.h"
#include "path/BlockComponent.h"
#include "path/EnemyComponent.h"
#include "path/FoodItemComponent.h"
#include "path/HazardTell.h"
#include "path/ItemComponent.h"
#include "path/LabelComponent.h"
#include "path/MagmaComponent.h"
#include "path/MapManager.h"
#include "path/NewPathManager.h"
#include "path/PrefabManager.h"
#include "path/ProjectileComponent.h"
#include "path/SpriteManager.h"
#include "path/Theme.h"
#include "path/TombstoneComponent.h"
#include "path/TrapComponent.h"
#include "path/TurnBlockComponent.h"
#include "platform/app/App.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/template/ComponentRegistry.h"
#include "platform/template/TemplateLibrary.h"

namespace tw {

void RegisterPathComponentTypes() {
    // The string is the key a component is found by, so renaming a class must leave its string
    // alone or change the template files with it.
    RegisterComponentType<BlockComponent>("BlockComponent");
    RegisterComponentType<TurnBlockComponent>("TurnBlockComponent");
    RegisterComponentType<MagmaComponent>("MagmaComponent");
    RegisterComponentType<TrapComponent>("TrapComponent");
    RegisterComponentType<HazardTell>("HazardTell");
    RegisterComponentType<ItemComponent>("ItemComponent");
    RegisterComponentType<LabelComponent>("LabelComponent");
    RegisterComponentType<ProjectileComponent>("ProjectileComponent");
    RegisterComponentType<FoodItemComponent>("FoodItemComponent");
    RegisterComponentType<EnemyComponent>("EnemyComponent");
    RegisterComponentType<TombstoneComponent>("TombstoneComponent");
    // Hazards meet the champion through trigger volumes.
    RegisterComponentType<TriggerVolume>("TriggerVolume");
    RegisterComponentType<NewPathManager>("NewPathManager");
    RegisterComponentType<PrefabManager>("PrefabManager");
    RegisterComponentType<SpriteManager>("SpriteManager");
    RegisterComponentType<MapManager>("MapManager");
}

void InstallPathStartup() {
    struct Installed {
        bool done = false;
    };
    // The exchange sets the flag and yields its old value: the first call reads false and goes on,
    // a second reads true and returns, so the start-up objects are not added twice.
    if (std::exchange(App::Current().State<Installed>().done, true)) return;
    StartupHooks& hooks = Hooks();
    hooks.fileThemes = [](GameManager& gameManager) { FileThemes(gameManager); };
    hooks.initSpriteManager = [] {
        if (SpriteManager* sprites = SpriteManager::Instance()) sprites->InitSpriteManager();
    };
    hooks.initPrefabManager = [] {
        PrefabManager* prefabs = PrefabManager::Instance();
        if (!prefabs) return;
        // The template lists come from the loaded template files unless the scene set them.
        const TemplateLibrary* library = TemplateLibrary::Current();
        // One filled list is enough to skip collecting, since CollectTemplates clears all five
        // before filling them and would drop what the scene set. The block list is not tested
        // because InitBlockPrefab replaces it from the theme.
        const bool listsEmpty = prefabs->champions.empty() && prefabs->championPreviews.empty() &&
                                prefabs->items.empty() && prefabs->enemies.empty() && prefabs->traps.empty();
        if (library && listsEmpty) prefabs->CollectTemplates(*library);
        // This has to follow the collecting, because it builds the dictionaries from the lists as
        // they stand now.
        prefabs->InitPrefabManager();
    };
    AddStartupObjects([] {
        App& app = App::Current();
        app.CreateObject("PrefabManager")->AddComponent<PrefabManager>();
        app.CreateObject("SpriteManager")->AddComponent<SpriteManager>();
        app.CreateObject("MapManager")->AddComponent<MapManager>();
    });
}

}  // namespace tw
