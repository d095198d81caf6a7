/*
 * Checks lookups by id: templates in PrefabManager, then sprites in SpriteManager. The fixture's
 * SetUp has already filled the template lists, run InitPrefabManager once and emptied the log, so
 * a test can look things up at once, or extend the lists and run it again. Results are judged by
 * the returned pointers or sprites and by the log lines. TakeNew hands over the lines logged since
 * the last call, so what is drained, and when, decides what a later check sees.
 */
#include <gtest/gtest.h>

#include <functional>

#include "path/PathFixture.h"
#include "path/SpriteManager.h"

namespace tw::test {
namespace {

using PrefabManagerTest = PathFixture;

TEST_F(PrefabManagerTest, FilesTemplatesByTheirIds) {
    EXPECT_EQ(prefabs->GetTrapPrefab(TrapGid::jawmachine), trapTemplates[TrapGid::jawmachine]);
    EXPECT_EQ(prefabs->GetItemPrefab(ItemGid::heart), itemTemplates[ItemGid::heart]);
    EXPECT_EQ(prefabs->GetBlockPrefab(TerrainGid::ice), blockTemplates[TerrainGid::ice]);
    // A lookup that finds its key logs nothing.
    EXPECT_TRUE(app.log().TakeNew().empty());
}

TEST_F(PrefabManagerTest, MissingKeysLogTheirMessages) {
    // Each lookup yields true when the manager returned null, and is paired with the log line it
    // must leave. The line is compared whole, character for character.
    const struct {
        std::function<bool()> lookup;
        const char* line;
    } cases[] = {
        {[this] { return prefabs->GetTrapPrefab(TrapGid::label) == nullptr; }, "trapDictionry do not have key: label"},
        {[this] { return prefabs->GetItemPrefab(ItemGid::coin_blue) == nullptr; },
         "itemDictionary do not have key: coin_blue"},
        {[this] { return prefabs->GetBlockPrefab(TerrainGid::finish) == nullptr; },
         "blockDictionary do not have key: finish"},
        {[this] { return prefabs->GetEnemyPrefab(EnemyGid::slime) == nullptr; }, "enemyDictionary do have key: slime"},
        {[this] { return prefabs->GetChampionPrefab("nobody") == nullptr; },
         "championDictionary do not have key: nobody"},
        {[this] { return prefabs->GetChampionPreviewPrefab("nobody") == nullptr; },
         "championPreviewDictionary do not have key: nobody"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.lookup()) << c.line;
        // Taking the log here also empties it for the next case, and the one-element vector means
        // exactly one line per miss.
        EXPECT_EQ(app.log().TakeNew(), std::vector<std::string>{c.line});
    }
}

TEST_F(PrefabManagerTest, DuplicateKeysAreLoggedAndTheFirstStays) {
    auto* secondThorn = app.CreateTemplate("thorn2")->AddComponent<TrapComponent>();
    secondThorn->trapGid = TrapGid::thornfloor;
    auto* secondDirt = app.CreateTemplate("dirt2")->AddComponent<BlockComponent>();
    secondDirt->terrainGid = TerrainGid::dirt;
    auto* secondGem = app.CreateTemplate("gem2")->AddComponent<ItemComponent>();
    secondGem->itemGid = ItemGid::gem;
    prefabs->traps.emplace_back(secondThorn);
    prefabs->blocks.emplace_back(secondDirt);
    prefabs->items.emplace_back(secondGem);
    // Drops whatever making the templates logged, so that only the second initialisation is
    // compared below.
    app.log().TakeNew();
    // The tables start afresh on each call: the block list now holds six entries, five from the
    // fixture and the second dirt, yet only dirt is reported. Entries left from SetUp would make
    // every block a duplicate.
    prefabs->InitPrefabManager();
    // The order is blocks, items, traps, although the trap was appended first, so it comes from
    // InitPrefabManager and not from the test.
    EXPECT_EQ(app.log().TakeNew(), (std::vector<std::string>{"PrefabManager.InitPrefabManager()",
                                                             "blockDictionary already have key: dirt",
                                                             "itemDictionary already have key: gem",
                                                             "trapDictionary already have key: thornfloor"}));
    EXPECT_EQ(prefabs->GetTrapPrefab(TrapGid::thornfloor), trapTemplates[TrapGid::thornfloor]);
    EXPECT_EQ(prefabs->GetBlockPrefab(TerrainGid::dirt), blockTemplates[TerrainGid::dirt]);
}

// The key is the component's championId, not the template's name: "champion_kobble_twin" is filed
// under "kobble" and clashes with the first, which stays because it comes earlier in the list.
TEST_F(PrefabManagerTest, ChampionsAndPreviewsAreKeyedByTheirChampionId) {
    GameObject* kobble = app.CreateTemplate("champion_kobble");
    kobble->AddComponent<ChampionComponent>()->championId = "kobble";
    GameObject* twin = app.CreateTemplate("champion_kobble_twin");
    twin->AddComponent<ChampionComponent>()->championId = "kobble";
    prefabs->champions = {kobble, twin};
    app.log().TakeNew();
    prefabs->InitPrefabManager();
    EXPECT_EQ(prefabs->GetChampionPrefab("kobble"), kobble);
    const auto lines = app.log().TakeNew();
    // Searches for the one line, so other lines logged by the same call do not matter.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "championDictionary already have key: kobble"), lines.end());
}

TEST_F(PrefabManagerTest, WithoutAThemeTheBlockSetStays) {
    // No repository or game manager here: the blocks set in the scene are kept.
    prefabs->InitBlockPrefab();
    // The same pointer as the one filed in SetUp shows that the call neither cleared nor replaced
    // the entry.
    EXPECT_EQ(prefabs->GetBlockPrefab(TerrainGid::magma), blockTemplates[TerrainGid::magma]);
}

// The sprite sheets are static members and outlive the fixture, so they are cleared after each
// test; otherwise a sheet filed by one test would be found by the next.
class SpriteManagerTest : public PathFixture {
protected:
    void TearDown() override {
        SpriteManager::_sprites.clear();
        SpriteManager::_names.clear();
    }
};

TEST_F(SpriteManagerTest, SpriteComesFromTheTextureBeforeTheUnderscore) {
    SpriteManager::_sprites["menu"] = {Sprite{"menu_coin", "texture/menu.png", 0, 0, 8, 8},
                                       Sprite{"menu_gem", "texture/menu.png", 8, 0, 8, 8}};
    // A second sheet holds a sprite of the same name. "menu_gem" must be looked up in "menu", the
    // part before the underscore, giving texture/menu.png and x 8, and not in this one.
    SpriteManager::_sprites["coin"] = {Sprite{"menu_gem", "texture/coin.png"}};
    SpriteManager::_names["menu"] = {"menu_coin", "menu_gem"};
    SpriteManager::_names["coin"] = {"menu_gem"};
    auto* sprites = app.CreateObject("SpriteManager")->AddComponent<SpriteManager>();
    // With the flag on, GetSprite logs the requested name; with it off, the log stays empty.
    sprites->showSpriteName = true;
    const Sprite gem = sprites->GetSprite("menu_gem");
    EXPECT_EQ(gem.texture, "texture/menu.png");
    EXPECT_EQ(gem.x, 8);
    EXPECT_EQ(app.log().TakeNew(), std::vector<std::string>{"menu_gem"});
    sprites->showSpriteName = false;
    EXPECT_EQ(sprites->GetSprite("menu_coin").x, 0);
    EXPECT_TRUE(app.log().TakeNew().empty());
}

TEST_F(SpriteManagerTest, RegisteringAMissingTextureFilesAnEmptySheetOnce) {
    auto* sprites = app.CreateObject("SpriteManager")->AddComponent<SpriteManager>();
    sprites->RegisterSprite("nothing_here");
    // This must come before the indexing below, which would itself insert an empty sheet for a
    // missing key and make the emptiness check pass.
    ASSERT_TRUE(SpriteManager::_sprites.count("nothing_here"));
    EXPECT_TRUE(SpriteManager::_sprites["nothing_here"].empty());
    EXPECT_TRUE(SpriteManager::_names["nothing_here"].empty());
    // A sprite that cannot be found comes back as a Sprite with an empty name.
    EXPECT_TRUE(sprites->GetSprite("nothing_here").name.empty());
}

}  // namespace
}  // namespace tw::test
