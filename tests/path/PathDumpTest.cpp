#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "path/PathFixture.h"

namespace tw::test {
namespace {

using PathDumpTest = PathFixture;

TEST_F(PathDumpTest, DumpShowsEveryLiveBlockByMemberNames) {
    StartRun(21, true);
    Grow(250);
    const auto text = app.DumpField("path");
    ASSERT_TRUE(text.has_value());
    const nlohmann::json dump = nlohmann::json::parse(*text);
    EXPECT_EQ(dump["lastBlockIndex"], path->lastBlockIndex);
    EXPECT_EQ(dump["lastTurnBlockIndex"], path->lastTurnBlockIndex);
    EXPECT_EQ(dump["turns"].get<std::vector<int>>(), path->turnBlockHistory);
    const auto& blocks = dump["blocks"];
    ASSERT_EQ(blocks.size(), path->blockComponents.size());

    bool sawTrap = false, sawItem = false, sawMagma = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockComponent& b = *path->blockComponents[i];
        const auto& j = blocks[i];
        SCOPED_TRACE(j.dump());
        EXPECT_EQ(j["id"], b.blockData.blockId);
        EXPECT_EQ(j["cell"], nlohmann::json::array({b.blockData.origin.x, b.blockData.origin.y}));
        EXPECT_EQ(j["terrain"], std::string(ToString(b.terrainGid)));
        EXPECT_EQ(j["direction"], std::string(ToString(b.blockData.direction)));
        EXPECT_EQ(j["pathDirection"], std::string(ToString(b.blockData.pathDirection)));
        EXPECT_EQ(j["progress"], b.blockData.progress);
        EXPECT_EQ(j["isCollapsing"], false);
        EXPECT_EQ(j["isCollapsed"], false);
        if (b.hasTrap) {
            sawTrap = true;
            EXPECT_EQ(j["trap"]["type"], std::string(ToString(b.trapComponent->trapType)));
            EXPECT_EQ(j["trap"]["isThornUp"], false);
            EXPECT_EQ(j["trap"]["isInvoked"], false);
        } else {
            EXPECT_TRUE(j["trap"].is_null());
        }
        if (b.hasItem) {
            sawItem = true;
            EXPECT_EQ(j["item"]["type"], std::string(ToString(b.itemComponent->itemType)));
            EXPECT_EQ(j["item"]["value"], b.itemComponent->value);
        } else {
            EXPECT_TRUE(j["item"].is_null());
        }
        if (b.terrainGid == TerrainGid::magma) {
            sawMagma = true;
            EXPECT_EQ(j["hot"], false);
        } else {
            EXPECT_TRUE(j["hot"].is_null());
        }
    }
    EXPECT_TRUE(sawTrap && sawItem && sawMagma);
}

}  // namespace
}  // namespace tw::test
