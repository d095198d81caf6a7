// The databases the build makes from assets/db/*.sql, checked as the game will read them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/DataTestSupport.h"

namespace tw::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The flags are int rather than bool so that a stored value other than 0 or 1 stays visible to the
// checks.
struct CatalogueRow {
    std::string id, category, theme, name, description;
    int startingHp, maxHp, speed, step, isGachable, isBuyable, isHidden, isInApp, odr, price;
};

// Reads the rows with use = 1 in odr order. Columns are fetched by name, so their order in the
// table does not matter, and a missing column throws and fails the test.
std::vector<CatalogueRow> Catalogue() {
    SQLite::Database db((BuiltAssets() / "tumblewalk.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement select(db, "SELECT * FROM champion WHERE use = 1 ORDER BY odr");
    std::vector<CatalogueRow> rows;
    while (select.executeStep()) {
        auto text = [&](const char* c) { return select.getColumn(c).getString(); };
        auto number = [&](const char* c) { return select.getColumn(c).getInt(); };
        // The values fill the struct by position, so this list must follow the order of its
        // members; two swapped numbers would still compile.
        rows.push_back({text("championId"), text("category"), text("theme"), text("name"), text("description"),
                        number("startingHp"), number("maxHp"), number("speed"), number("step"), number("isGachable"),
                        number("isBuyable"), number("isHidden"), number("isInApp"), number("odr"), number("price")});
    }
    return rows;
}

// emplace() keeps the first row of an id and drops later ones, so a repeated id makes the map
// smaller than the list: 19 rows with one repeat give 18 keys.
std::map<std::string, CatalogueRow> ById(const std::vector<CatalogueRow>& rows) {
    std::map<std::string, CatalogueRow> byId;
    for (const CatalogueRow& row : rows) byId.emplace(row.id, row);
    return byId;
}

// These ids must be in the catalogue but reachable through neither the gacha nor the shop.
const char* const kRewards[] = {"macbook", "qubicle", "brassling", "varrow"};

TEST(ShippedCatalogue, HasTheNamedChampionsAndARosterWorthCollecting) {
    const auto rows = Catalogue();
    const auto byId = ById(rows);
    EXPECT_EQ(byId.size(), rows.size()) << "champion ids must be unique";
    EXPECT_GE(rows.size(), 18u);
    for (const char* id : {"kobble", "babarian", "amazon", "sorceress", "necromancer", "paladin", "macbook", "qubicle",
                           "brassling", "varrow"})
        EXPECT_TRUE(byId.contains(id)) << id;
}

TEST(ShippedCatalogue, EveryRowIsPlayable) {
    std::set<std::string> themes;
    int described = 0;
    for (const CatalogueRow& row : Catalogue()) {
        SCOPED_TRACE(row.id);
        EXPECT_FALSE(row.name.empty());
        EXPECT_FALSE(row.category.empty());
        EXPECT_FALSE(row.theme.empty());
        EXPECT_GE(row.startingHp, 1);
        EXPECT_LE(row.startingHp, row.maxHp);
        EXPECT_TRUE(row.speed >= 1 && row.speed <= 5);
        EXPECT_TRUE(row.step >= 1 && row.step <= 3);
        // The repository reads a flag as set when it is 1, so a stray 2 here would silently switch
        // the flag off in the game.
        for (int flag : {row.isGachable, row.isBuyable, row.isHidden, row.isInApp}) EXPECT_TRUE(flag == 0 || flag == 1);
        if (row.isBuyable == 1) {
            EXPECT_GT(row.price, 0);
        }
        themes.insert(row.theme);
        described += row.description.empty() ? 0 : 1;
    }
    EXPECT_GE(themes.size(), 3u);
    EXPECT_GT(described, 0);
}

TEST(ShippedCatalogue, NoTwoChampionsPlayAlike) {
    std::map<std::tuple<int, int, int, int>, std::string> seen;
    for (const CatalogueRow& row : Catalogue()) {
        const auto feel = std::make_tuple(row.startingHp, row.maxHp, row.speed, row.step);
        // When the four numbers are already taken, emplace() returns the earlier entry, so the
        // message can name both champions.
        const auto [it, fresh] = seen.emplace(feel, row.id);
        EXPECT_TRUE(fresh) << row.id << " plays like " << it->second;
    }
}

TEST(ShippedCatalogue, TheGachaTheShopAndTheRewardsAreApart) {
    const auto rows = Catalogue();
    const auto byId = ById(rows);
    int gachable = 0, buyable = 0, hidden = 0;
    for (const CatalogueRow& row : rows) {
        // Adding the flags counts the rows, given that each flag is 0 or 1.
        gachable += row.isGachable;
        buyable += row.isBuyable;
        hidden += row.isHidden;
    }
    EXPECT_GE(gachable, 6);
    EXPECT_GE(buyable, 3);
    EXPECT_GE(hidden, 1);
    // The starter is drawable, so a draw always has an owned candidate.
    EXPECT_EQ(byId.at("kobble").isGachable, 1);
    for (const char* id : kRewards) {
        EXPECT_EQ(byId.at(id).isGachable, 0) << id;
        EXPECT_EQ(byId.at(id).isBuyable, 0) << id;
    }
}

TEST(ShippedCatalogue, RetiredRowsStayInTheFileUnused) {
    EXPECT_GT(QueryInt(BuiltAssets() / "tumblewalk.db", "SELECT count(*) FROM champion WHERE use <> 1"), 0);
}

// --- achievements --------------------------------------------------------------------------

TEST(ShippedAchievements, TenRowsAscendingPerKindWithTheServiceIdentifiers) {
    // The settings file maps each constant to an identifier, and the achievementId in the database
    // must be that same identifier.
    std::ifstream in(BuiltAssets() / "settings" / "gameservice.json");
    ASSERT_TRUE(in) << "settings/gameservice.json";
    const nlohmann::json ids = nlohmann::json::parse(in);

    struct Expected {
        const char* constant;
        const char* kind;
        int value;
    };
    const Expected expected[] = {
        {"achievement_10_runs", "run", 10},         {"achievement_50_runs", "run", 50},
        {"achievement_100_runs", "run", 100},       {"achievement_500_runs", "run", 500},
        {"achievement_1000_runs", "run", 1000},     {"achievement_50_points", "point", 50},
        {"achievement_100_points", "point", 100},   {"achievement_200_points", "point", 200},
        {"achievement_400_points", "point", 400},   {"achievement_800_points", "point", 800},
    };

    SQLite::Database db((BuiltAssets() / "tumblewalk.db").string(), SQLite::OPEN_READONLY);
    // Without ORDER BY the rows come as the table scan returns them, and it is this order that has
    // to be ascending within a kind. Kinds may be mixed: run 10, point 50, run 50 passes, while
    // run 50, run 10 fails.
    SQLite::Statement select(db, "SELECT * FROM achievement");
    std::vector<std::string> rows;
    // An unseen kind starts at 0 when it is first looked up, so its first threshold must be above
    // 0.
    std::map<std::string, int> lastOfKind;
    while (select.executeStep()) {
        const std::string kind = select.getColumn("achievementType").getString();
        const int value = select.getColumn("value").getInt();
        // The check of a value stops at the first threshold above it.
        EXPECT_GT(value, lastOfKind[kind]) << kind << " " << value;
        lastOfKind[kind] = value;
        rows.push_back(select.getColumn("achievementId").getString() + " " + kind + " " + std::to_string(value));
    }
    // A constant absent from the settings puts a marker text in its line instead of throwing, so
    // the mismatch shows which achievement lacks an identifier.
    std::vector<std::string> wanted;
    for (const Expected& e : expected)
        wanted.push_back(ids.value(e.constant, std::string("<missing>")) + " " + e.kind + " " + std::to_string(e.value));
    EXPECT_THAT(rows, ::testing::UnorderedElementsAreArray(wanted));
}

// --- patches and the player file -------------------------------------------------------------

TEST(ShippedPatches, EveryPatchAppliesToTheShippedPlayerFile) {
    TempDir dir;
    const fs::path player = dir.path() / "player.db";
    // The patches change the file, so they run on a copy and the built one stays as it is.
    fs::copy_file(BuiltAssets() / "player.db", player);
    // The patches run in rowid order on one connection, so a later one finds the changes of those
    // before it.
    const auto patches = QueryColumn(BuiltAssets() / "tumblewalk.db", "SELECT query FROM dbpatch ORDER BY rowid");
    ASSERT_FALSE(patches.empty());
    SQLite::Database db(player.string(), SQLite::OPEN_READWRITE);
    for (const std::string& patch : patches) {
        // An SQL error arrives as an exception; catching it per patch lets the loop go on, so one
        // run reports each patch that fails.
        EXPECT_NO_THROW(SQLite::Statement(db, patch).executeStep()) << patch;
    }
}

TEST(ShippedPatches, OwnershipAndEarnedAchievementsBecomeUniqueOnceApplied) {
    DataFolders folders;
    { DatabaseLaunch launch(folders); }
    // The shipped file already holds kobble, so a second row for it must be refused. For the
    // achievement the first insert must succeed and the repeat must fail.
    EXPECT_ANY_THROW(Execute(folders.playerDB(), "INSERT INTO champion (championId, exp, costume) VALUES ('kobble', 0, 0)"));
    Execute(folders.playerDB(), "INSERT INTO achievement (achievementId, value) VALUES ('a', 1)");
    EXPECT_ANY_THROW(Execute(folders.playerDB(), "INSERT INTO achievement (achievementId, value) VALUES ('a', 1)"));
}

TEST(ShippedPlayerFile, StartsWithAWalletAndTheStarter) {
    const fs::path player = BuiltAssets() / "player.db";
    const int coins = QueryInt(player, "SELECT integerValue FROM player WHERE key = 'coin'");
    const int gems = QueryInt(player, "SELECT integerValue FROM player WHERE key = 'gem'");
    // Enough for a couple of gacha draws (200 coins each) and the cheapest champion in the shop.
    EXPECT_GE(coins, 400);
    // The price is taken from the game database, so the check follows a change of prices.
    const auto cheapest = QueryInt(BuiltAssets() / "tumblewalk.db",
                                   "SELECT min(price) FROM champion WHERE use = 1 AND isBuyable = 1");
    EXPECT_GE(gems, cheapest);
    EXPECT_THAT(QueryColumn(player, "SELECT championId FROM champion"), ElementsAre("kobble"));
    // Tickets and the gift time are created by their first read.
    EXPECT_THAT(QueryColumn(player, "SELECT key FROM player WHERE key IN ('ticket', 'gifttime')"), IsEmpty());
    // The shipped file records no applied patch and no earned achievement, since it is the
    // player's state before the first launch.
    EXPECT_THAT(QueryColumn(player, "SELECT patchId FROM dbpatch"), IsEmpty());
    EXPECT_THAT(QueryColumn(player, "SELECT achievementId FROM achievement"), IsEmpty());
}

}  // namespace
}  // namespace tw::test
