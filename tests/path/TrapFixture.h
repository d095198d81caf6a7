#pragma once
// A play scene for the hazards: the champion's bare scene (run controller, hand-laid path,
// HUD labels, the sound mixer) plus traps made in code and the sounds asked of the mixer
// with their volume and pitch.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ChampionFixture.h"
#include "path/PathSetup.h"
#include "path/PrefabManager.h"
#include "path/TrapComponent.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/graphics/GraphicsComponents.h"
#include "platform/template/TemplateLibrary.h"
#include "platform/ui/UiComponents.h"

namespace tw::test {

class HazardScene : public ChampionScene {
protected:
    // Every sound asked of the mixer since the last call.
    std::vector<SoundAsk> SoundAsks() {
        return std::exchange(soundsAsked_, {});
    }

    // The sounds of one name asked for since the last call (the others are dropped too).
    std::vector<SoundAsk> AsksFor(const std::string& name) {
        std::vector<SoundAsk> found;
        for (const SoundAsk& s : SoundAsks())
            if (s.name == name) found.push_back(s);
        return found;
    }

    // The texts of the floating labels alive now.
    std::vector<std::string> LabelTexts() {
        std::vector<std::string> texts;
        for (CanvasHud* hud : Labels()) texts.push_back(hud->text ? hud->text->text : "");
        return texts;
    }

    // A trap of a kind on a cell, placed as the generator places one (registered by cell).
    TrapComponent* MakeTrap(TrapType type, Node origin, Direction facing, int attack = 1) {
        GameObject* object = app.CreateObject(std::string(ToString(type)));
        auto* trap = object->AddComponent<TrapComponent>();
        trap->trapType = type;
        trap->attack = attack;
        trap->sfxName = std::string(ToString(type));
        trap->animator = object->AddComponent<Animator>();
        trap->InitTrapComponent(origin, facing);
        path->AddTrapComponent(trap);
        return trap;
    }

    // Puts the champion on a cell, healthy and not invincible, without moving it.
    void StandOn(Node cell) {
        champion->origin = cell;
        champion->SetChampionPosition(cell);
        champion->isInvincible = false;
        champion->currentHp = champion->maxHp;
    }
};

// The same scene with the shipped hazard and pick-up templates loaded as the game loads them,
// filed in a template registry.
class HazardContent : public HazardScene {
protected:
    void SetUp() override {
        HazardScene::SetUp();
        RegisterAnimationComponentTypes();
        RegisterGraphicsComponentTypes();
        RegisterUiComponentTypes();
        RegisterPathComponentTypes();
        library = std::make_unique<TemplateLibrary>(app);
        namespace fs = std::filesystem;
        const fs::path templates = fs::path(TW_TEST_SOURCE_DIR) / "assets" / "templates";
        std::vector<TemplateLibrary::Source> sources;
        for (const char* folder : {"traps", "items", "enemies", "tombstone"})
            for (const auto& entry : fs::directory_iterator(templates / folder))
                if (entry.path().extension() == ".json") {
                    std::ifstream in(entry.path(), std::ios::binary);
                    std::ostringstream text;
                    text << in.rdbuf();
                    sources.push_back({std::string("templates/") + folder + "/" + entry.path().filename().string(),
                                       text.str()});
                }
        library->LoadSources(sources);
        loadLog = app.log().TakeNew();
        prefabs = app.CreateObject("PrefabManager")->AddComponent<PrefabManager>();
        prefabs->CollectTemplates(*library);
        prefabs->InitPrefabManager();
        app.log().TakeNew();
        SoundAsks();
    }

    // A live copy of a shipped trap placed on a cell facing a way, as the generator places one.
    TrapComponent* PlaceTrap(TrapGid gid, Node cell, Direction facing) {
        TrapComponent* prefab = prefabs->GetTrapPrefab(gid);
        if (!prefab) return nullptr;
        TrapComponent* trap = tw::Instantiate(*prefab);
        GameObject* container = app.CreateObject("objectContainer");
        container->transform.localPosition = cell.WorldCenter();
        trap->gameObject().SetParent(container);
        trap->InitTrapComponent(cell, facing);
        path->AddTrapComponent(trap);
        return trap;
    }

    std::unique_ptr<TemplateLibrary> library;
    std::vector<std::string> loadLog;
    PrefabManager* prefabs = nullptr;
};

}  // namespace tw::test
