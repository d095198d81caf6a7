/*
 * Checks how a magma block burns a champion and how a turning block shows its arrows, on the pool,
 * path and templates that PathFixture provides. The magma tests spawn a block from the pool, file
 * it in the path under its cell, then change its hot flag directly or through a named call and
 * read the flag and the champion's hp. The turning-block tests build their own objects instead,
 * and the sizzle arithmetic needs no fixture at all.
 */
#include <gtest/gtest.h>

#include "path/PathFixture.h"
#include "path/TurnBlockComponent.h"

namespace tw::test {
namespace {

class MagmaTest : public PathFixture {
protected:
    MagmaComponent* SpawnMagma(Node cell) {
        // The copy is spawned at the origin; its cell comes only from the model passed to
        // InitBlockComponent, so that call has to come before the block is added to the path.
        BlockComponent* b = Pool().Spawn(blockTemplates[TerrainGid::magma], path->pathContainer.Get(), glm::vec3(0.0f),
                                         kIdentity);
        b->InitBlockComponent(BlockModel(20, BlockCategory::straight, Direction::up, PathDirection::straight, cell, 20),
                              true);
        path->AddBlockComponent(b);
        return b->gameObject().GetComponentInChildren<MagmaComponent>();
    }
};

TEST_F(MagmaTest, HeatingBurnsAChampionStandingOnIt) {
    MagmaComponent* magma = SpawnMagma({8, 3});
    ASSERT_NE(magma, nullptr);
    ASSERT_EQ(magma->blockComponent.Get(), path->GetBlockComponent({8, 3})) << "the reference follows the copy";
    ChampionComponent* champion = PlaceChampion({8, 3}, 3);
    magma->attack = 2;
    magma->SetHotFlag(1);
    EXPECT_TRUE(magma->isHot);
    // Heating costs the attack value once: 3 - 2 = 1, which leaves the champion alive.
    EXPECT_EQ(champion->currentHp, 1);
    EXPECT_FALSE(champion->isDead);
}

TEST_F(MagmaTest, OnlyOneMeansHot) {
    MagmaComponent* magma = SpawnMagma({8, 3});
    ChampionComponent* champion = PlaceChampion({8, 3}, 3);
    for (int value : {0, 2, -1}) {
        // Set back to hot before each value, so the flag can only read false if this very call
        // cleared it.
        magma->isHot = true;
        magma->SetHotFlag(value);
        EXPECT_FALSE(magma->isHot) << value;
    }
    EXPECT_EQ(champion->currentHp, 3) << "cooling never burns";
}

TEST_F(MagmaTest, ChampionElsewhereIsSpared) {
    MagmaComponent* magma = SpawnMagma({8, 3});
    ChampionComponent* champion = PlaceChampion({8, 4}, 3);
    magma->SetHotFlag(1);
    EXPECT_EQ(champion->currentHp, 3);
}

TEST_F(MagmaTest, AnimationEventsReachTheFlag) {
    MagmaComponent* magma = SpawnMagma({8, 3});
    EXPECT_TRUE(magma->Call("SetHotFlag(1)"));
    EXPECT_TRUE(magma->isHot);
    EXPECT_TRUE(magma->Call("SetHotFlag(0)"));
    EXPECT_FALSE(magma->isHot);
    EXPECT_TRUE(magma->Call("OnHot"));
    EXPECT_TRUE(magma->isHot);
    EXPECT_TRUE(magma->Call("OnCold"));
    EXPECT_FALSE(magma->isHot);
    // Four ways to fail: no argument, an argument that is not a number, a missing closing bracket
    // and an unknown name. Each must return false.
    for (const char* bad : {"SetHotFlag()", "SetHotFlag(x)", "SetHotFlag(1", "Hot"}) EXPECT_FALSE(magma->Call(bad)) << bad;
}

TEST_F(MagmaTest, ReusedBlockStartsCold) {
    MagmaComponent* magma = SpawnMagma({8, 3});
    Pool().CreatePool(&blockTemplates[TerrainGid::magma]->gameObject(), 0);
    magma->isHot = true;
    BlockComponent* block = magma->blockComponent.Get();
    // Switching the object off and on stands for a trip through the pool; the flag set by hand
    // above must not survive it.
    block->gameObject().SetActive(false);
    block->gameObject().SetActive(true);
    EXPECT_FALSE(magma->isHot);
}

TEST(MagmaSizzle, VolumeFallsWithDistanceAndHalvesForTheDead) {
    // The volumes fall in a straight line to zero at 15 cells: distance 3 gives 1 - 3/15 = 0.8,
    // and 0.4 for the dead. Past 15 the result stays at zero and does not go negative.
    const struct {
        int distance;
        bool dead;
        float volume;
    } cases[] = {{0, false, 1.0f}, {3, false, 0.8f}, {15, false, 0.0f}, {20, false, 0.0f},
                 {0, true, 0.5f},  {3, true, 0.4f},  {20, true, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MagmaComponent::SizzleVolume(c.distance, c.dead), c.volume, 1e-6f) << c.distance << c.dead;
    EXPECT_EQ(MagmaComponent::GetDistanceBetweenNode({8, 3}, {-12, 3}), 20);
    // Distance is the sum of both axes, not the diagonal: |1 - (-1)| + |-2 - 2| = 2 + 4 = 6.
    EXPECT_EQ(MagmaComponent::GetDistanceBetweenNode({1, -2}, {-1, 2}), 6);
}

class TurnBlockTest : public PathFixture {};

TEST_F(TurnBlockTest, ArrowPointsTheWayOn) {
    GameObject* root = app.CreateObject("turn");
    auto* turn = root->AddComponent<TurnBlockComponent>();
    turn->leftturn = app.CreateObject("leftturn", root);
    turn->rightturn = app.CreateObject("rightturn", root);
    turn->forward = app.CreateObject("forward", root);
    const struct {
        Direction direction;
        bool left, right, forward;
    } cases[] = {{Direction::up, false, false, true},   {Direction::right, false, true, false},
                 {Direction::left, true, false, false}, {Direction::down, false, false, false},
                 {Direction::none, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.direction)));
        // All three arrows are lit first, so a hidden arrow was switched off by this call and
        // nothing carries over from the case before.
        for (auto* arrow : {&turn->leftturn, &turn->rightturn, &turn->forward}) (*arrow)->SetActive(true);
        turn->SetTrunArrow(c.direction);
        EXPECT_EQ(turn->leftturn->activeSelf(), c.left);
        EXPECT_EQ(turn->rightturn->activeSelf(), c.right);
        EXPECT_EQ(turn->forward->activeSelf(), c.forward);
    }
}

TEST_F(TurnBlockTest, IsABlockForTheRegistry) {
    GameObject* root = app.CreateTemplate("block_turn");
    auto* turn = root->AddComponent<TurnBlockComponent>();
    // The registry files a block under its terrainGid, so this is set before InitPrefabManager
    // builds the look-up.
    turn->terrainGid = TerrainGid::turn;
    prefabs->blocks.emplace_back(turn);
    prefabs->InitPrefabManager();
    EXPECT_EQ(prefabs->GetBlockPrefab(TerrainGid::turn), turn);
    // Copies keep the arrow fields and the block's own.
    auto* copy = dynamic_cast<TurnBlockComponent*>(Instantiate(*root)->GetComponent<BlockComponent>());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->terrainGid, TerrainGid::turn);
}

}  // namespace
}  // namespace tw::test
