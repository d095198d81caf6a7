/*
 * Runs PlayerManager on real database files and compares three views of each value: what a call
 * returns, the manager's field and the row in player.db. A launch boots an app, finishes the
 * database start-up and leaves InitPlayerManager to the test, because that call loads the fields.
 * Tests that need a changed or older file edit it by direct SQL, and tests of persistence launch
 * twice on the same folders. The last test covers CharacterManager, which needs no database.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/CharacterManager.h"
#include "data/DataTestSupport.h"
#include "data/PlayerManager.h"

namespace tw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

// An app with the databases ready and a PlayerManager, not yet initialised.
class PlayerLaunch {
public:
    // The player component is added before the databases are open, which is fine as long as
    // InitPlayerManager waits until ready is true.
    explicit PlayerLaunch(const DataFolders& folders) : app(folders.Config()) {
        db = app.CreateObject("DBManager")->AddComponent<DBManager>();
        player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
        const SequenceHandle startup = db->StartSequence(db->InitDBManager());
        // The end of the sequence alone does not mean success, so IsReady is asked as well. If 600
        // frames pass first, ready stays false.
        ready = StepUntil(app, [&] { return !db->IsRunning(startup); }, 600) && db->IsReady();
    }

    App app;
    // Both pointers refer to components on the app's objects, so they are valid only while the app
    // above lives.
    DBManager* db = nullptr;
    PlayerManager* player = nullptr;
    bool ready = false;
};

// Reads the file over its own read-only connection, so it sees what was really written and not the
// manager's field. A missing row gives -999999, which no test here expects.
int Stored(const DataFolders& folders, const std::string& key) {
    return QueryInt(folders.playerDB(), "SELECT integerValue FROM player WHERE key = '" + key + "'");
}

class PlayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on
        // databases that did not open.
        ASSERT_TRUE(launch.ready);
        player.InitPlayerManager();
    }
    // The order of these three matters: the launch reads the folders, and the reference is bound
    // to the component the launch created.
    DataFolders folders;
    PlayerLaunch launch{folders};
    PlayerManager& player = *launch.player;
};

TEST_F(PlayerManagerTest, TheFirstLaunchLoadsTheShippedWalletAndCreatesTicketsAndTheGiftTime) {
    // The expected amounts come from the shipped file itself, so changing the starting wallet does
    // not break this test.
    EXPECT_EQ(player.coin, QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'coin'"));
    EXPECT_EQ(player.gem, QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'gem'"));
    EXPECT_EQ(player.ticket, 10);
    EXPECT_EQ(Stored(folders, "ticket"), 10);
    EXPECT_EQ(player.lastGiftDateTime, DBManager::Now() - std::chrono::hours(3));
    EXPECT_EQ(QueryText(folders.playerDB(), "SELECT stringValue FROM player WHERE key = 'gifttime'"),
              FormatLocalDateTime(player.lastGiftDateTime));
    EXPECT_TRUE(player.playerAchievementDictionary.empty());
    EXPECT_THAT(Matching(launch.app.log().Lines(), {"PlayerManager.InitPlayerManager()"}), SizeIs(1));
}

// One wallet change: start with held, add the signed amount, expect result as the return value and
// afterwards in both the row and the field. For a refusal the two differ: 50 coins and -100 give
// -1, yet 50 remain.
struct Purchase {
    const char* name;
    const char* key;  // "coin" or "gem"
    int held;
    int add;
    int result;
    int afterwards;
};

class PlayerWallet : public PlayerManagerTest, public ::testing::WithParamInterface<Purchase> {
protected:
    // The three helpers pick coin or gem by the key, and anything but "coin" counts as gem. The
    // conversion to std::string makes == compare the text and not the pointers.
    int Add(int value) {
        return std::string(GetParam().key) == "coin" ? player.AddPlayerCoinToDB(value) : player.AddPlayerGemToDB(value);
    }
    void Hold(int value) {
        if (std::string(GetParam().key) == "coin") {
            player.SetPlayerCoinToDB(value);
        } else {
            player.SetPlayerGemToDB(value);
        }
    }
    int Field() const { return std::string(GetParam().key) == "coin" ? player.coin : player.gem; }
};

TEST_P(PlayerWallet, SpendingMoreThanIsHeldIsRefusedWithMinusOne) {
    const Purchase& p = GetParam();
    Hold(p.held);
    EXPECT_EQ(Add(p.add), p.result);
    EXPECT_EQ(Stored(folders, p.key), p.afterwards);
    EXPECT_EQ(Field(), p.afterwards);
}

// The limit lies between the Exact and Short rows: 20 gems less 20 is a valid 0, while 20 less 21
// is refused. GoogleTest needs each name to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Purchases, PlayerWallet,
                         ::testing::Values(Purchase{"CoinsShort", "coin", 50, -100, -1, 50},
                                           Purchase{"CoinsExact", "coin", 50, -50, 0, 0},
                                           Purchase{"CoinsEarned", "coin", 50, 25, 75, 75},
                                           Purchase{"CoinsNoneLeftOneMore", "coin", 0, -1, -1, 0},
                                           Purchase{"CoinsNothingAdded", "coin", 0, 0, 0, 0},
                                           Purchase{"GemsShort", "gem", 20, -21, -1, 20},
                                           Purchase{"GemsExact", "gem", 20, -20, 0, 0},
                                           Purchase{"GemsEarned", "gem", 0, 3, 3, 3}),
                         [](const ::testing::TestParamInfo<Purchase>& p) { return std::string(p.param.name); });

TEST_F(PlayerManagerTest, ASpendIsJudgedByTheStoredAmountNotTheField) {
    player.SetPlayerCoinToDB(500);
    // Changes the row behind the manager's back, so the field says 500 and the file 30. Spending
    // 40 would pass by the field but must fail by the file.
    Execute(folders.playerDB(), "UPDATE player SET integerValue = 30 WHERE key = 'coin'");
    EXPECT_EQ(player.AddPlayerCoinToDB(-40), -1);
    EXPECT_EQ(player.coin, 500);  // untouched by a refusal
    EXPECT_EQ(player.AddPlayerCoinToDB(-30), 0);
    // The field takes the new stored total, 30 - 30 = 0, and not its own 500 - 30 = 470.
    EXPECT_EQ(player.coin, 0);
}

TEST_F(PlayerManagerTest, TheReadersLeaveTheFieldsAsTheyAre) {
    Execute(folders.playerDB(),
            "UPDATE player SET integerValue = 7 WHERE key IN ('coin', 'gem', 'ticket')");
    // Copied before the readers run, to show that a reader returns the stored 7 without refreshing
    // the field.
    const int coin = player.coin, gem = player.gem, ticket = player.ticket;
    EXPECT_EQ(player.GetPlayerCoinFromDB(), 7);
    EXPECT_EQ(player.GetPlayerGemFromDB(), 7);
    EXPECT_EQ(player.GetPlayerTicketFromDB(), 7);
    EXPECT_EQ(player.coin, coin);
    EXPECT_EQ(player.gem, gem);
    EXPECT_EQ(player.ticket, ticket);
}

// Tickets have no refusal, unlike coins and gems, so a returned -1 is a real balance here: 0 - 1 =
// -1, then -1 - 1 = -2, then -2 + 3 = 1.
TEST_F(PlayerManagerTest, TicketsGoBelowZero) {
    player.SetPlayerTicketToDB(0);
    EXPECT_EQ(player.SetPlayerTicketToDB(player.GetPlayerTicketFromDB() - 1), -1);
    EXPECT_EQ(player.ticket, -1);
    EXPECT_EQ(Stored(folders, "ticket"), -1);
    EXPECT_EQ(player.AddPlayerTicketToDB(-1), -2);
    EXPECT_EQ(player.AddPlayerTicketToDB(3), 1);
    EXPECT_EQ(player.ticket, 1);
    EXPECT_EQ(Stored(folders, "ticket"), 1);
}

TEST_F(PlayerManagerTest, StatisticsCountFromTheirFirstWrite) {
    // A statistic without a row reads as 0, and the first AddToStatistic creates the row.
    // Statistics share the player table with the wallet, so Stored can read them too.
    EXPECT_EQ(player.GetStatistic("playcount"), 0);
    EXPECT_EQ(player.AddToStatistic("playcount", 1), 1);
    EXPECT_EQ(player.AddToStatistic("playcount", 1), 2);
    player.SetStatistic("championCount", 5);
    EXPECT_EQ(player.GetStatistic("championCount"), 5);
    EXPECT_EQ(Stored(folders, "playcount"), 2);
}

TEST_F(PlayerManagerTest, ANewGiftTimeIsStoredAndRemembered) {
    // Five minutes ahead differs from the three hours back set by the first launch, so an
    // unchanged value cannot pass.
    const LocalDateTime claimed = DBManager::Now() + std::chrono::minutes(5);
    player.SetLastGiftDateTimeFromDB(claimed);
    EXPECT_EQ(player.GetLastGiftDateTimeFromDB(), claimed);
    EXPECT_EQ(player.lastGiftDateTime, claimed);
}

TEST_F(PlayerManagerTest, AnAchievementIsRecordedOnce) {
    player.AddPlayerAchievement(PlayerAchievementModel("CgkI-runs", 10));
    // Same id with another value: the call is dropped with a log line, and the 10 stays both in
    // memory and in the table.
    player.AddPlayerAchievement(PlayerAchievementModel("CgkI-runs", 50));
    const auto earned = player.GetPlayerAchievement("CgkI-runs");
    ASSERT_TRUE(earned);
    EXPECT_EQ(earned->value, 10);
    EXPECT_FALSE(player.GetPlayerAchievement("CgkI-other"));
    EXPECT_EQ(QueryInt(folders.playerDB(), "SELECT count(*) FROM achievement"), 1);
    EXPECT_THAT(Matching(launch.app.log().Lines(),
                         {"playerAchievementDictionary is already have CgkI-runs. Fix the logic"}),
                SizeIs(1));
}

// The first launch only creates player.db in the data folder and is closed before the file is
// edited. The index has to go first, since it would reject the second 'a'. Loading must then cope
// with three rows for two ids and keep 10 for 'a', not 50.
TEST(PlayerManagerAchievements, TheFirstStoredRowOfAnIdWins) {
    DataFolders folders;
    { PlayerLaunch first(folders); }
    // An old file from before ids were unique.
    Execute(folders.playerDB(),
            "DROP INDEX IF EXISTS achievement_achievementId;"
            "INSERT INTO achievement (achievementId, value) VALUES ('a', 10), ('b', 100), ('a', 50)");
    PlayerLaunch second(folders);
    ASSERT_TRUE(second.ready);
    second.player->InitPlayerManager();
    EXPECT_THAT(second.player->playerAchievementDictionary, SizeIs(2));
    EXPECT_EQ(second.player->GetPlayerAchievement("a")->value, 10);
    EXPECT_EQ(second.player->GetPlayerAchievement("b")->value, 100);
}

TEST(PlayerManagerLaunches, TheWalletIsThereAtTheNextLaunch) {
    DataFolders folders;
    {
        // The inner scope destroys the first app before the second one opens the same files.
        PlayerLaunch first(folders);
        ASSERT_TRUE(first.ready);
        first.player->InitPlayerManager();
        // Works only while the shipped wallet holds at least 120 coins. With fewer the spend is
        // refused and the coin check below fails.
        first.player->AddPlayerCoinToDB(-120);
        first.player->AddPlayerGemToDB(4);
        first.player->AddPlayerTicketToDB(-11);
        first.player->AddPlayerAchievement(PlayerAchievementModel("x", 1));
    }
    PlayerLaunch second(folders);
    ASSERT_TRUE(second.ready);
    second.player->InitPlayerManager();
    const int shippedCoins = QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'coin'");
    const int shippedGems = QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'gem'");
    EXPECT_EQ(second.player->coin, shippedCoins - 120);
    EXPECT_EQ(second.player->gem, shippedGems + 4);
    // 10 - 11 = -1. The second launch must find this row and not hand out the ten starting tickets
    // again.
    EXPECT_EQ(second.player->ticket, -1);
    EXPECT_TRUE(second.player->GetPlayerAchievement("x"));
}

TEST(CharacterManager, HoldsTheSixCharacters) {
    TempDir dir;
    AppConfig config;
    config.dataDir = dir.path().string();
    App app(config);
    auto* characters = app.CreateObject("CharacterManager")->AddComponent<CharacterManager>();
    // Planted before the call to show that InitCharacterManager empties the dictionary first. If
    // it only added rows, "stale" would turn up among the ids.
    characters->characterDictionary["stale"] = CharacterModel();
    characters->InitCharacterManager();
    std::vector<std::string> ids;
    for (const auto& [id, row] : characters->characterDictionary) {
        ids.push_back(id);
        // The dictionary key, the character id and the prefab name must be the same text, so a
        // lookup by any of them finds the same character.
        EXPECT_EQ(row.characterId, id);
        EXPECT_EQ(row.prefab, id);
        EXPECT_EQ(row.hp, 100.0f);
        EXPECT_EQ(row.attack, 10.0f);
        EXPECT_EQ(row.skill, "empty");
    }
    EXPECT_THAT(ids, ::testing::UnorderedElementsAre("kobble", "babarian", "amazon", "sorceress", "necromancer", "paladin"));
    EXPECT_EQ(characters->characterDictionary.at("necromancer").name, "Necromancer");
}

}  // namespace
}  // namespace tw::test
