/*
 * Builds a seeded path, dumps it as JSON through the app and compares the dump with the live
 * components behind it. The test checks chosen entries by hand, while ExpectStateFields walks each
 * component's field table for the path, its blocks and their traps and items. The expected values
 * are read from the live objects after the dump was taken, so no frame may be stepped between the
 * two.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "path/PathFixture.h"
#include "platform/template/FieldAccess.h"

namespace tw::test {
namespace {

using PathDumpTest = PathFixture;

// Every field of the component's table but its references is in the entry, with the value
// the table reads, so a field added to the table shows up in the dump by itself.
void ExpectStateFields(Component& component, const nlohmann::json& entry) {
    for (const std::string& name : FieldNames(component)) {
        const FieldKind kind = *FieldKindOf(component, name);
        // A reference must not appear under its own field name; a block's trap and item have their
        // own keys, "trap" and "item".
        if (kind == FieldKind::ref || kind == FieldKind::refList) {
            EXPECT_FALSE(entry.contains(name)) << name;
            continue;
        }
        // Indexing a const json with a missing key is undefined, so this check comes first. A
        // failure leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(entry.contains(name)) << name;
        EXPECT_EQ(entry[name], nlohmann::json::parse(*ReadFieldJson(component, name))) << name;
    }
}

TEST_F(PathDumpTest, DumpShowsEveryLiveBlockByMemberNames) {
    StartRun(21, true);
    Grow(250);
    const auto text = app.DumpField("path");
    ASSERT_TRUE(text.has_value());
    const nlohmann::json dump = nlohmann::json::parse(*text);
    EXPECT_EQ(dump["lastBlockIndex"], path->lastBlockIndex);
    EXPECT_EQ(dump["lastTurnBlockIndex"], path->lastTurnBlockIndex);
    EXPECT_EQ(dump["turns"].get<std::vector<int>>(), path->turnBlockHistory);
    ExpectStateFields(*path, dump);
    const auto& blocks = dump["blocks"];
    // The loop reads both lists by the same index, so unequal sizes must end the test here.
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
        ExpectStateFields(*path->blockComponents[i], j);
        if (b.hasTrap) {
            sawTrap = true;
            EXPECT_EQ(j["trap"]["type"], std::string(ToString(b.trapComponent->trapType)));
            EXPECT_EQ(j["trap"]["isThornUp"], false);
            EXPECT_EQ(j["trap"]["isInvoked"], false);
            ExpectStateFields(*b.trapComponent, j["trap"]);
        } else {
            // The key stays, holding null, when the block has no trap.
            EXPECT_TRUE(j["trap"].is_null());
        }
        if (b.hasItem) {
            sawItem = true;
            EXPECT_EQ(j["item"]["type"], std::string(ToString(b.itemComponent->itemType)));
            EXPECT_EQ(j["item"]["value"], b.itemComponent->value);
            ExpectStateFields(*b.itemComponent, j["item"]);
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
    // Without this, a path lacking one of the three kinds would skip that branch's checks and
    // still pass. Another seed or a shorter path can trip it.
    EXPECT_TRUE(sawTrap && sawItem && sawMagma);
}

}  // namespace
}  // namespace tw::test
