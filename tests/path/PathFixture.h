#pragma once
// A play scene cut down to the path: a run controller with no panels, the generator, and
// plain block, trap and item templates for every kind the generator lays. Blocks carry an
// animator without a controller, so the triggers they get stay visible.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/ChampionComponent.h"
#include "core/PlayManager.h"
#include "data/DataTestSupport.h"
#include "path/BlockComponent.h"
#include "path/ItemComponent.h"
#include "path/MagmaComponent.h"
#include "path/NewPathManager.h"
#include "path/PrefabManager.h"
#include "path/TrapComponent.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/pool/ObjectPool.h"
#include "platform/random/Random.h"
#include "support/Frames.h"

namespace tw::test {

// A run controller with no scene references (made where all its types are known).
PlayManager* AddRunController(GameObject& object);

inline AppConfig PathAppConfig(const TempDir& data) {
    AppConfig config;
    config.dataDir = data.path().string();
    config.assetDir = std::string(TW_TEST_SOURCE_DIR) + "/assets";
    config.seed = 1;
    return config;
}

class PathFixture : public ::testing::Test {
protected:
    PathFixture() : app(PathAppConfig(data)) {}

    void SetUp() override {
        for (TerrainGid g : {TerrainGid::empty, TerrainGid::dirt, TerrainGid::water, TerrainGid::ice, TerrainGid::magma})
            blockTemplates[g] = MakeBlockTemplate(g);
        for (auto [gid, type] : {std::pair{TrapGid::thornfloor, TrapType::thornfloor},
                                 std::pair{TrapGid::jawmachine, TrapType::jawmachine}}) {
            auto* trap = app.CreateTemplate(std::string(ToString(gid)))->AddComponent<TrapComponent>();
            trap->trapGid = gid;
            trap->trapType = type;
            trapTemplates[gid] = trap;
        }
        for (auto [gid, type] : {std::pair{ItemGid::coin_yellow, ItemType::coin}, std::pair{ItemGid::heart, ItemType::hp},
                                 std::pair{ItemGid::gem, ItemType::gem}}) {
            auto* item = app.CreateTemplate(std::string(ToString(gid)))->AddComponent<ItemComponent>();
            item->itemGid = gid;
            item->itemType = type;
            itemTemplates[gid] = item;
        }

        prefabs = app.CreateObject("PrefabManager")->AddComponent<PrefabManager>();
        for (auto& [g, b] : blockTemplates) prefabs->blocks.emplace_back(b);
        for (auto& [g, t] : trapTemplates) prefabs->traps.emplace_back(t);
        for (auto& [g, i] : itemTemplates) prefabs->items.emplace_back(i);
        prefabs->InitPrefabManager();

        GameObject* controller = app.CreateObject("PlayManager");
        controller->tag = "PlayManager";
        pm = AddRunController(*controller);
        path = app.CreateObject("NewPathManager")->AddComponent<NewPathManager>();
        pm->newPathManager = path;
        app.log().TakeNew();
    }

    // A block template with the six pieces, a body, an object container, an effect point and
    // one renderer for the checkerboard; magma blocks get their MagmaComponent on a child.
    BlockComponent* MakeBlockTemplate(TerrainGid terrain) {
        GameObject* root = app.CreateTemplate("block_" + std::string(ToString(terrain)));
        auto* block = root->AddComponent<BlockComponent>();
        block->terrainGid = terrain;
        block->animator = root->AddComponent<Animator>();
        GameObject* motion = app.CreateObject("motion", root);
        GameObject* body = app.CreateObject("body", motion);
        body->transform.localPosition = {0.5f, 0.0f, 0.5f};
        block->body = body;
        Ref<GameObject>* pieces[] = {&block->blockBottom_straight, &block->blockTop_straight,
                                     &block->blockBottom_turnright, &block->blockTop_turnright,
                                     &block->blockBottom_turnleft, &block->blockTop_turnleft};
        const char* names[] = {"bottom_straight", "top_straight", "bottom_turnright",
                               "top_turnright",   "bottom_turnleft", "top_turnleft"};
        for (int i = 0; i < 6; ++i) *pieces[i] = app.CreateObject(names[i], body);
        block->renderers.emplace_back(block->blockTop_straight->AddComponent<MeshRenderer>());
        block->brightMaterial = "test_bright";
        block->darkMaterial = "test_dark";
        GameObject* container = app.CreateObject("objectContainer", motion);
        container->transform.localPosition = {0.5f, 0.0f, 0.5f};
        block->objectContainer = container;
        block->effectTransform = container;
        if (terrain == TerrainGid::magma) {
            auto* magma = app.CreateObject("magma", body)->AddComponent<MagmaComponent>();
            magma->blockComponent = block;
        }
        return block;
    }

    // A fresh run's first fifteen blocks, built.
    void StartRun(std::uint64_t seed, bool useTicket = false) {
        Random::Seed(seed);
        pm->useTicket = useTicket;
        path->InitPath();
        StepFrames(app, 1);
    }

    // Requests `count` more blocks at once; they build in one frame, in order.
    void Grow(int count) {
        for (int i = 0; i < count; ++i) path->AddBlock(0.0f, true);
        StepFrames(app, 1);
    }

    std::vector<BlockComponent*> Blocks() const {
        std::vector<BlockComponent*> out;
        for (const auto& b : path->blockComponents) out.push_back(b.Get());
        return out;
    }

    // A champion standing on a cell, known to the run controller.
    ChampionComponent* PlaceChampion(Node cell, int hp = 3) {
        auto* champion = app.CreateObject("champion")->AddComponent<ChampionComponent>();
        champion->origin = cell;
        champion->maxHp = hp;
        champion->startingHp = hp;
        champion->currentHp = hp;
        pm->champion = champion;
        return champion;
    }

    TempDir data;
    App app;
    std::map<TerrainGid, BlockComponent*> blockTemplates;
    std::map<TrapGid, TrapComponent*> trapTemplates;
    std::map<ItemGid, ItemComponent*> itemTemplates;
    PrefabManager* prefabs = nullptr;
    PlayManager* pm = nullptr;
    NewPathManager* path = nullptr;
};

}  // namespace tw::test
