#pragma once
// A bare play scene for the champion's rules: a run controller, a path whose blocks the test
// lays by hand (the generator has no templates here, so AddBlock only counts its requests),
// a small HUD with coin, gem and floating-label texts, the sound mixer, and one champion of a
// made-up catalogue row.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// Every type the run controller, the HUD and the mixer refer to must be complete where
// they are built.
#include "audio/SoundManager.h"
#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "core/InputManager.h"
#include "core/PlayManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Slider.h"
#include "services/AchievementManager.h"
#include "ui/ChampionPanel.h"
#include "ui/GotchaPanel.h"
#include "ui/GameOverPanel.h"
#include "ui/MainPanel.h"
#include "ui/ObtainPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingPanel.h"
#include "data/DataTestSupport.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "path/BlockComponent.h"
#include "path/ItemComponent.h"
#include "path/MagmaComponent.h"
#include "path/NewPathManager.h"
#include "platform/app/App.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "support/Frames.h"
#include "ui/UIManager.h"

namespace tw::test {

// The app keeps its preferences in `dataDir`, a folder of the test's own, never the player's.
inline AppConfig ChampionAppConfig(const TempDir& dataDir) {
    AppConfig config;
    config.dataDir = dataDir.path().string();
    config.seed = 7;
    config.assetDir = TW_TEST_BUILD_DIR "/assets";
    return config;
}

// A sound asked of the mixer, as the scene heard it.
struct SoundAsk {
    std::string name;
    float volume = 0.0f;
    float pitch = 0.0f;
};

class ChampionScene : public ::testing::Test {
protected:
    // speed 3: a walk takes 0.18 s.
    static ChampionModel Row() { return ChampionModel("testy", "Test", "forest", "Testy", "", 3, 3, 3, 2, false, false, false, false, 1, true, 0); }

    void SetUp() override {
        RepositoryManager* repo = app.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
        repo->championDictionary["testy"] = Row();

        app.CreateObject("SoundManager")->AddComponent<SoundManager>();
        app.listeners().sound = [this](const std::string& name, float volume, float pitch, bool) {
            soundsAsked_.push_back({name, volume, pitch});
        };

        GameObject* tomb = app.CreateTemplate("tombstone");
        tomb->tag = "Tombstone";

        GameObject* controller = app.CreateObject("PlayManager");
        controller->tag = "PlayManager";
        pm = controller->AddComponent<PlayManager>();
        path = app.CreateObject("Path")->AddComponent<NewPathManager>();
        pm->newPathManager = path;
        pm->tombstonePrefab = tomb;
        pm->uiManager = MakeHud();

        damaged = std::make_shared<Material>();
        damaged->name = "test_damaged";
        AddMaterial(damaged);
        original = std::make_shared<Material>();
        original->name = "test_original";
        AddMaterial(original);

        GameObject* hero = app.CreateObject("champion");
        GameObject* body = app.CreateObject("body", hero);
        renderer = body->AddComponent<MeshRenderer>();
        champion = hero->AddComponent<ChampionComponent>();
        champion->championId = "testy";
        champion->body = body;
        champion->animator = hero->AddComponent<Animator>();
        champion->bodyRenderer = {renderer};
        champion->damagedMaterial = "test_damaged";
        champion->originalMaterial = "test_original";
        pm->champion = champion;
        champion->InitChampionComponent(Node(0, 0), Direction::right);
        Sounds();  // forget what the set-up asked for
    }

    UIManager* MakeHud() {
        GameObject* hud = app.CreateObject("HUD");
        UIManager* ui = hud->AddComponent<UIManager>();
        coinText = app.CreateObject("coin", hud)->AddComponent<Text>();
        gemText = app.CreateObject("gem", hud)->AddComponent<Text>();
        ui->text_coin = coinText;
        ui->text_gem = gemText;
        ui->container_hud = app.CreateObject("labels", hud);
        GameObject* label = app.CreateTemplate("label");
        CanvasHud* canvasHud = label->AddComponent<CanvasHud>();
        canvasHud->text = label->AddComponent<Text>();
        canvasHud->outline = label->AddComponent<Outline>();
        ui->canvasHudPrefab = label;
        return ui;
    }

    // Lays one block of the path by hand.
    BlockComponent* Lay(Node cell, int progress, Direction heading = Direction::right,
                        TerrainGid terrain = TerrainGid::dirt, PathDirection bend = PathDirection::straight) {
        BlockComponent* block = app.CreateObject("block")->AddComponent<BlockComponent>();
        block->terrainGid = terrain;
        block->InitBlockComponent(BlockModel(progress, BlockCategory::straight, heading, bend, cell, progress), false);
        path->AddBlockComponent(block);
        return block;
    }
    // Cells (0,0) .. (n-1,0) heading right, progress = x.
    void LayRow(int n) {
        for (int x = 0; x < n; ++x) Lay(Node(x, 0), x);
    }

    ItemComponent* PlaceItem(BlockComponent& block, ItemType type, float value, std::string sfx = "") {
        ItemComponent* item = app.CreateObject("item", &block.gameObject())->AddComponent<ItemComponent>();
        item->itemType = type;
        item->value = value;
        item->sfx = std::move(sfx);
        item->origin = block.blockData.origin;
        block.hasItem = true;
        path->AddItemComponent(item);
        return item;
    }

    // Starts a move from where the champion stands and runs frames until it has landed.
    void Move(Node to, MoveType type) {
        champion->MoveChampion(champion->origin, to, type, false);
        Settle();
    }
    // Runs frames until the champion stands still and no action waits.
    void Settle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && (champion->isMoving || !pm->actionQueue.empty()); ++i) StepFrames(app, 1);
    }
    // Puts the run in play and taps.
    void Tap(PlayerInput input) {
        if (pm->playSceneState == PlaySceneState::main) pm->playSceneState = PlaySceneState::ready;
        pm->AddActionToQueue(input);
    }

    // Sound names asked of the mixer since the last call.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const SoundAsk& s : std::exchange(soundsAsked_, {})) names.push_back(s.name);
        return names;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }

    // The tombstones in the scene, as cells.
    std::vector<Node> Tombstones() {
        std::vector<Node> cells;
        for (GameObject* o : app.AllObjects())
            if (o->tag == "Tombstone") {
                const glm::vec3 p = o->transform.position();
                cells.emplace_back(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z)));
            }
        return cells;
    }

    // The floating labels alive now, as text.
    std::vector<CanvasHud*> Labels() { return app.FindObjectsOfType<CanvasHud>(); }

    TempDir data;  // before the app, which writes into it
    App app{ChampionAppConfig(data)};
    PlayManager* pm = nullptr;
    NewPathManager* path = nullptr;
    ChampionComponent* champion = nullptr;
    MeshRenderer* renderer = nullptr;
    MaterialPtr damaged;
    MaterialPtr original;
    Text* coinText = nullptr;
    Text* gemText = nullptr;
    std::vector<SoundAsk> soundsAsked_;
};

}  // namespace tw::test
