// The shipped pick-ups: a template for every item id with what it gives, picked up by a
// champion landing on it with the HUD texts and floating labels that follow, and the looks
// that make them pop (coins spin and bob, the heart beats, the gem sparkles).
#include <algorithm>
#include <filesystem>

#include "data/PlayerManager.h"
#include "path/FoodItemComponent.h"
#include "path/ItemComponent.h"
#include "path/TrapFixture.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/pool/ObjectPool.h"

namespace tw::test {
namespace {

class ItemContent : public HazardContent {
protected:
    // A copy of the shipped item on a laid block, as the generator puts one there.
    ItemComponent* PlaceShipped(ItemGid gid, BlockComponent& block) {
        ItemComponent* prefab = prefabs->GetItemPrefab(gid);
        if (!prefab) return nullptr;
        // Spawned from the pool and not instantiated directly, so a picked-up item can go back and
        // be used again, as the food test at the end checks.
        ItemComponent* item = Pool().Spawn(prefab, &block.gameObject(), glm::vec3(0.0f), kIdentity);
        item->origin = block.blockData.origin;
        item->direction = block.blockData.direction;
        item->SetItemPositionAndDirection(item->origin, item->direction);
        block.hasItem = true;
        // The path finds items by cell, so the origin is filled in before the item is added.
        path->AddItemComponent(item);
        return item;
    }
};

// What each item is and gives.
struct ItemCase {
    ItemGid gid;
    ItemType type;
    // The three coins share a type and a sound and differ in this alone: 1, 5 and 10.
    float value;
    // A bare name without folder or extension: "coin" stands for assets/sounds/coin.json.
    const char* sfx;
};

const ItemCase kItems[] = {
    {ItemGid::coin_yellow, ItemType::coin, 1, "coin"}, {ItemGid::coin_blue, ItemType::coin, 5, "coin"},
    {ItemGid::coin_red, ItemType::coin, 10, "coin"},   {ItemGid::heart, ItemType::hp, 1, "heart"},
    {ItemGid::gem, ItemType::gem, 1, "gem"},           {ItemGid::food, ItemType::food, 1, "food"},
    {ItemGid::potion_sp, ItemType::sp, 20, "potion"},  {ItemGid::weapon, ItemType::weapon, 1, "equip"},
    {ItemGid::shield, ItemType::shield, 1, "equip"},
};

TEST_F(ItemContent, EveryItemIdHasATemplateWithItsKindValueAndSound) {
    namespace fs = std::filesystem;
    for (const ItemCase& c : kItems) {
        const ItemComponent* item = prefabs->GetItemPrefab(c.gid);
        ASSERT_NE(item, nullptr) << ToString(c.gid);
        EXPECT_EQ(item->itemType, c.type) << ToString(c.gid);
        EXPECT_FLOAT_EQ(item->value, c.value) << ToString(c.gid);
        EXPECT_EQ(item->sfx, c.sfx) << ToString(c.gid);
        EXPECT_TRUE(fs::exists(fs::path(TW_TEST_SOURCE_DIR) / "assets" / "sounds" / (item->sfx + ".json"))) << item->sfx;
        EXPECT_EQ(item->gameObject().tag, "Item");
    }
    // Fetching the templates must not have left a message in the log either.
    EXPECT_TRUE(app.log().TakeNew().empty());
}

TEST_F(ItemContent, CoinsGoToTheRunWithTheirWalletTextAndYellowLabel) {
    LayRow(5);
    PlayerManager* player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    // The coins already owned, shown apart from those of the run: the text keeps its 40 while the
    // gain after it goes from 1 to 11 to 16, as coins worth 1, 10 and 5 are picked up in that
    // order.
    player->coin = 40;
    PlaceShipped(ItemGid::coin_yellow, *path->GetBlockComponent(Node(1, 0)));
    PlaceShipped(ItemGid::coin_red, *path->GetBlockComponent(Node(2, 0)));
    PlaceShipped(ItemGid::coin_blue, *path->GetBlockComponent(Node(3, 0)));

    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(pm->addCoin, 1);
    EXPECT_EQ(coinText->text, "40<size=50>+1</size>");
    EXPECT_EQ(LabelTexts(), std::vector<std::string>{"+1"});
    EXPECT_EQ(Labels()[0]->text->color, (Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
    EXPECT_EQ(AsksFor("coin").size(), 1u);

    // Gives the last coin's label time to go; otherwise "+1" would still be listed beside "+10".
    StepSeconds(app, 0.6);
    Move(Node(2, 0), MoveType::walk);
    EXPECT_EQ(pm->addCoin, 11);
    EXPECT_EQ(LabelTexts(), std::vector<std::string>{"+10"});
    StepSeconds(app, 0.6);
    Move(Node(3, 0), MoveType::walk);
    EXPECT_EQ(pm->addCoin, 16);
    EXPECT_EQ(coinText->text, "40<size=50>+16</size>");
    EXPECT_EQ(path->GetItemComponent(Node(3, 0)), nullptr);
}

TEST_F(ItemContent, AHeartHealsOneOrGivesFivePointsAtFullHealth) {
    LayRow(4);
    PlaceShipped(ItemGid::heart, *path->GetBlockComponent(Node(1, 0)));
    PlaceShipped(ItemGid::heart, *path->GetBlockComponent(Node(2, 0)));
    // One point short of full, so the first heart fills the health and the second has nothing left
    // to heal.
    champion->currentHp = champion->maxHp - 1;

    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(champion->currentHp, champion->maxHp);
    EXPECT_EQ(LabelTexts(), std::vector<std::string>{"+1"});
    EXPECT_EQ(Labels()[0]->text->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(AsksFor("heart").size(), 1u);
    EXPECT_EQ(pm->score, 1);

    StepSeconds(app, 0.6);
    Move(Node(2, 0), MoveType::walk);  // at full health
    EXPECT_EQ(champion->currentHp, champion->maxHp);
    // One point for each of the two steps, plus five for the heart taken at full health. The first
    // heart healed and so added nothing beyond its step.
    EXPECT_EQ(pm->score, 1 + 1 + 5);
    EXPECT_TRUE(LabelTexts().empty());
}

TEST_F(ItemContent, AGemGoesToTheRunInTheGemColour) {
    LayRow(3);
    PlayerManager* player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    player->gem = 7;
    PlaceShipped(ItemGid::gem, *path->GetBlockComponent(Node(1, 0)));
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(pm->addGem, 1);
    EXPECT_EQ(gemText->text, "7<size=50>+1</size>");
    EXPECT_EQ(LabelTexts(), std::vector<std::string>{"+1"});
    // Compared with the UI manager's own colour instead of fixed numbers, so the test still holds
    // when that colour is changed.
    EXPECT_EQ(Labels()[0]->text->color, pm->uiManager->color_gem);
    EXPECT_EQ(AsksFor("gem").size(), 1u);
}

TEST_F(ItemContent, OtherPickUpsSoundAndGoWithoutChangingTheRun) {
    LayRow(6);
    const ItemGid others[] = {ItemGid::food, ItemGid::potion_sp, ItemGid::weapon, ItemGid::shield};
    for (int i = 0; i < 4; ++i) PlaceShipped(others[i], *path->GetBlockComponent(Node(i + 1, 0)));
    // Health is set low so that any healing by these pick-ups would show below. The potion
    // likewise must leave sp at 0, although its template has a value of 20.
    champion->currentHp = 1;
    for (int i = 0; i < 4; ++i) {
        Move(Node(i + 1, 0), MoveType::walk);
        EXPECT_EQ(path->GetItemComponent(Node(i + 1, 0)), nullptr) << ToString(others[i]);
        EXPECT_FALSE(AsksFor(prefabs->GetItemPrefab(others[i])->sfx).empty()) << ToString(others[i]);
    }
    EXPECT_EQ(pm->addCoin, 0);
    EXPECT_EQ(pm->addGem, 0);
    EXPECT_EQ(champion->currentHp, 1);
    EXPECT_EQ(champion->sp, 0.0f);
    // One point for each of the four steps and none for the pick-ups themselves.
    EXPECT_EQ(pm->score, 4);
}

TEST_F(ItemContent, CoinsSpinAndBobTheHeartBeatsAndTheGemSparkles) {
    LayRow(4);
    ItemComponent* coin = PlaceShipped(ItemGid::coin_yellow, *path->GetBlockComponent(Node(1, 0)));
    ItemComponent* heart = PlaceShipped(ItemGid::heart, *path->GetBlockComponent(Node(2, 0)));
    ItemComponent* gem = PlaceShipped(ItemGid::gem, *path->GetBlockComponent(Node(3, 0)));
    GameObject* coinBody = coin->gameObject().Find("body");
    GameObject* heartBody = heart->gameObject().Find("body");
    // The minimums start high and the maximums low, so the first frame's readings replace them.
    float lowest = 10.0f, highest = -10.0f, smallest = 10.0f, largest = 0.0f;
    float turned = 0.0f;
    float lastYaw = coinBody->transform.localEulerAngles().y;
    // At 1/60 s a frame this covers two seconds, the time in which the coin must get through a
    // full turn.
    for (int i = 0; i < 120; ++i) {
        StepFrames(app, 1);
        const glm::vec3 p = coinBody->transform.localPosition;
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        const float yaw = coinBody->transform.localEulerAngles().y;
        // Takes the short way round when the yaw wraps. From 350 to 10 the difference is -340;
        // adding 540 gives 200, and taking off 180 leaves a step of 20 instead of -340. This holds
        // as long as the coin turns less than half a circle per frame.
        turned += std::fmod(yaw - lastYaw + 540.0f, 360.0f) - 180.0f;
        lastYaw = yaw;
        smallest = std::min(smallest, heartBody->transform.localScale.x);
        largest = std::max(largest, heartBody->transform.localScale.x);
    }
    EXPECT_GT(lowest, 0.1f) << "a coin floats above its block";
    EXPECT_GT(highest - lowest, 0.05f) << "and bobs";
    EXPECT_GT(std::abs(turned), 360.0f) << "and turns round in under two seconds";
    // A ratio, so the check does not depend on the scale the heart was made with.
    EXPECT_GT(largest / smallest, 1.1f) << "the heart beats";
    const ParticleSystem* sparkle = gem->gameObject().GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->looping);
    EXPECT_GT(sparkle->emissionRate, 0.0f);
}

TEST_F(ItemContent, FoodShowsOneOfItsModelsAndKeepsItWhenReused) {
    LayRow(3);
    // With a single food in the pool, the second spawn can be expected to return the object picked
    // up before, model included.
    Pool().CreatePool(&prefabs->GetItemPrefab(ItemGid::food)->gameObject(), 1);
    ItemComponent* food = PlaceShipped(ItemGid::food, *path->GetBlockComponent(Node(1, 0)));
    // Nothing here calls InitFoodRender, so the food has to choose its model by itself within
    // these frames.
    StepFrames(app, 2);
    const auto* look = food->gameObject().GetComponent<FoodItemComponent>();
    ASSERT_NE(look, nullptr);
    EXPECT_GE(look->foods.size(), 3u);
    const GameObject* where = look->renderPosition.Get();
    ASSERT_EQ(where->childCount(), 1u);
    const std::string model = where->GetChild(0)->name;

    // Picked up, back in the pool, and out again on another block.
    Move(Node(1, 0), MoveType::walk);
    // Gives the picked-up food a frame to get back into the pool before the next one is asked for.
    StepFrames(app, 1);
    ItemComponent* again = PlaceShipped(ItemGid::food, *path->GetBlockComponent(Node(2, 0)));
    EXPECT_EQ(again, food) << "the pool gave the same food back";
    // The animation asks for a model again as it plays, and the food must ignore that: a second
    // child or another name would mean that it chose twice.
    StepSeconds(app, 2.5);  // a whole loop of its animation
    ASSERT_EQ(where->childCount(), 1u);
    EXPECT_EQ(where->GetChild(0)->name, model);
}

}  // namespace
}  // namespace tw::test
