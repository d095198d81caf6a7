/*
 * Launches DBManager against temporary folders and checks what start-up and the accessors leave in
 * the files. Each DatabaseLaunch is one run of the game, so a test of lasting effects makes
 * several over the same folders. The catalogue and the patches come from the shipped game file,
 * which is copied afresh at each launch, while progress and the record of applied patches live in
 * the player file, which is kept. Many results are read back over a separate connection as well as
 * through the accessors, since the manager's own answer would not prove a write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/DBManager.h"
#include "data/LocalDateTime.h"
#include "data/DataTestSupport.h"

namespace tw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

int ShippedCoins(const DataFolders& folders) {
    return QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'coin'");
}

// Reads the file over its own connection, so a value that the manager only holds in memory does
// not count. The key goes into the SQL as it stands and must hold no quote; a key without a row
// gives -999999.
int StoredInt(const DataFolders& folders, const std::string& key) {
    return QueryInt(folders.playerDB(), "SELECT integerValue FROM player WHERE key = '" + key + "'");
}

int PlayerRows(const DataFolders& folders) { return QueryInt(folders.playerDB(), "SELECT count(*) FROM player"); }

// Patches ship in the game file but are recorded in the player file, so this must run before the
// launch that is to pick the patch up. The query is bound because patch texts contain quotes
// themselves.
void AddShippedPatch(const DataFolders& folders, int id, const std::string& query) {
    SQLite::Database db(folders.shippedGameDB().string(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(db, "INSERT INTO dbpatch (patchId, query) VALUES (?, ?)");
    insert.bind(1, id);
    insert.bind(2, query);
    insert.exec();
}

void ChangeShippedPatch(const DataFolders& folders, int id, const std::string& query) {
    SQLite::Database db(folders.shippedGameDB().string(), SQLite::OPEN_READWRITE);
    SQLite::Statement update(db, "UPDATE dbpatch SET query = ? WHERE patchId = ?");
    update.bind(1, query);
    update.bind(2, id);
    update.exec();
}

// Reads the player's own record of the patch: 1 once it has run, 0 if it was copied but failed.
int Patched(const DataFolders& folders, int id) {
    return QueryInt(folders.playerDB(), "SELECT patched FROM dbpatch WHERE patchId = " + std::to_string(id));
}

// Adds to the amount instead of setting it, so a second run shows: from 50 coins, one run gives 51
// and two give 52.
constexpr const char* kAddOneCoin = "UPDATE player SET integerValue = integerValue + 1 WHERE key = 'coin'";

// --- start-up: copies ------------------------------------------------------------------

TEST(DBManagerStartup, FirstLaunchCreatesTheFolderAndCopiesBothFiles) {
    DataFolders folders;
    ASSERT_FALSE(fs::exists(folders.data()));
    DatabaseLaunch launch(folders);
    ASSERT_TRUE(launch.finished);
    EXPECT_TRUE(launch.db->IsReady());
    EXPECT_TRUE(launch.db->startupError().empty());
    EXPECT_EQ(ReadBytes(folders.gameDB()), ReadBytes(folders.shippedGameDB()));

    const auto log = launch.Log();
    for (const std::string file : {"tumblewalk.db", "player.db"}) {
        EXPECT_THAT(Matching(log, {"filename: ", (folders.data() / file).string()}), SizeIs(1)) << file;
        EXPECT_THAT(Matching(log, {"Try copy : " + file}), SizeIs(1)) << file;
        EXPECT_THAT(Matching(log, {"Copy is complete : " + file}), SizeIs(1)) << file;
    }
    EXPECT_THAT(Matching(log, {"Copy is skipped"}), IsEmpty());
}

TEST(DBManagerStartup, SecondLaunchReplacesTheGameFileAndKeepsThePlayerFile) {
    DataFolders folders;
    {
        DatabaseLaunch first(folders);
        ASSERT_TRUE(first.finished);
        first.db->SetPlayerCoin(777);
    }
    // Whatever happened to the working catalogue, the shipped one comes back.
    Execute(folders.gameDB(), "DELETE FROM champion");

    DatabaseLaunch second(folders);
    ASSERT_TRUE(second.finished);
    const auto log = second.Log();
    EXPECT_THAT(Matching(log, {"Try copy : tumblewalk.db"}), SizeIs(1));
    EXPECT_THAT(Matching(log, {"Copy is complete : tumblewalk.db"}), SizeIs(1));
    EXPECT_THAT(Matching(log, {"Copy is skipped : player.db"}), SizeIs(1));
    EXPECT_THAT(Matching(log, {"Try copy : player.db"}), IsEmpty());
    EXPECT_EQ(second.db->GetPlayerCoin(), 777);
    EXPECT_GT(QueryInt(folders.gameDB(), "SELECT count(*) FROM champion"), 0);
}

TEST(DBManagerStartup, CopyingTakesFramesAndTheAccessorsWaitForTheEnd) {
    DataFolders folders;
    // Builds the app by hand instead of using DatabaseLaunch, because the state between single
    // frames is what counts here.
    App app(folders.Config());
    DBManager* db = app.CreateObject("DBManager")->AddComponent<DBManager>();
    const SequenceHandle startup = db->StartSequence(db->InitDBManager());
    EXPECT_TRUE(db->IsRunning(startup));
    EXPECT_FALSE(db->IsReady());
    StepFrames(app, 1);
    EXPECT_FALSE(db->IsReady());
    ASSERT_TRUE(StepUntil(app, [&] { return !db->IsRunning(startup); }, 600));
    EXPECT_TRUE(db->IsReady());
}

// --- start-up: patches -----------------------------------------------------------------

TEST(DBManagerPatches, APatchRunsExactlyOnceOverManyLaunches) {
    DataFolders folders;
    AddShippedPatch(folders, 100, kAddOneCoin);
    const int coins = ShippedCoins(folders);
    // With c shipped coins each launch has to read c + 1; a patch that ran every time would read c
    // + 2 on the second launch and c + 3 on the third.
    for (int launch = 0; launch < 3; ++launch) {
        DatabaseLaunch game(folders);
        ASSERT_TRUE(game.finished);
        EXPECT_EQ(game.db->GetPlayerCoin(), coins + 1) << "launch " << launch;
    }
    EXPECT_EQ(Patched(folders, 100), 1);
}

TEST(DBManagerPatches, AChangedTextOfACopiedPatchIsIgnored) {
    DataFolders folders;
    AddShippedPatch(folders, 100, kAddOneCoin);
    const int coins = ShippedCoins(folders);
    { DatabaseLaunch first(folders); }
    // The first launch copied the old text and ran it. If the new one counted, the second launch
    // would read 50 coins more.
    ChangeShippedPatch(folders, 100, "UPDATE player SET integerValue = integerValue + 50 WHERE key = 'coin'");
    DatabaseLaunch second(folders);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.db->GetPlayerCoin(), coins + 1);
    EXPECT_EQ(QueryText(folders.playerDB(), "SELECT query FROM dbpatch WHERE patchId = 100"), kAddOneCoin);
}

TEST(DBManagerPatches, APatchOfALaterReleaseRunsAtTheNextLaunch) {
    DataFolders folders;
    const int coins = ShippedCoins(folders);
    { DatabaseLaunch first(folders); }
    AddShippedPatch(folders, 100, kAddOneCoin);
    DatabaseLaunch second(folders);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.db->GetPlayerCoin(), coins + 1);
    EXPECT_THAT(Matching(second.Log(), {kAddOneCoin}), SizeIs(1));  // each patch's text is logged as it runs
}

TEST(DBManagerPatches, AFailingPatchIsLoggedLeftUnappliedAndStartUpGoesOn) {
    DataFolders folders;
    const std::string broken = "UPDATE nosuchtable SET x = 1";
    // The failing patch goes in first, with the lower id, so the good one behind it shows that
    // start-up does not stop at a failure.
    AddShippedPatch(folders, 100, broken);
    AddShippedPatch(folders, 101, kAddOneCoin);
    const int coins = ShippedCoins(folders);

    DatabaseLaunch launch(folders);
    ASSERT_TRUE(launch.finished);
    EXPECT_TRUE(launch.db->IsReady());
    EXPECT_THAT(Matching(launch.Log(), {"100", broken, "failed"}), SizeIs(1));
    EXPECT_EQ(Patched(folders, 100), 0);
    EXPECT_EQ(Patched(folders, 101), 1);
    EXPECT_EQ(launch.db->GetPlayerCoin(), coins + 1);
}

TEST(DBManagerPatches, OnlyTheFirstStatementOfAPatchRuns) {
    DataFolders folders;
    const int gems = QueryInt(folders.shippedPlayerDB(), "SELECT integerValue FROM player WHERE key = 'gem'");
    AddShippedPatch(folders, 100,
                    std::string(kAddOneCoin) + "; UPDATE player SET integerValue = integerValue + 1 WHERE key = 'gem'");
    DatabaseLaunch launch(folders);
    ASSERT_TRUE(launch.finished);
    EXPECT_EQ(launch.db->GetPlayerCoin(), ShippedCoins(folders) + 1);
    EXPECT_EQ(launch.db->GetPlayerGem(), gems);
}

// --- wallet, gift time, statistics -----------------------------------------------------

class DBManagerAccessors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(launch.finished); }
    DataFolders folders;
    // Declared after folders and before db, as members are built in this order: the launch needs
    // the folders, and db refers into the launch.
    DatabaseLaunch launch{folders};
    DBManager& db = *launch.db;
};

TEST_F(DBManagerAccessors, TheFirstTicketReadCreatesTenTickets) {
    ASSERT_EQ(StoredInt(folders, "ticket"), -999999);  // no row yet
    // The read itself writes the row, so the file holds 10 right after it. A set then stores even
    // -3 as it is, and the next read does not turn it back into 10.
    EXPECT_EQ(db.GetPlayerTicket(), 10);
    EXPECT_EQ(StoredInt(folders, "ticket"), 10);
    EXPECT_EQ(db.SetPlayerTicket(-3), -3);
    EXPECT_EQ(db.GetPlayerTicket(), -3);
}

TEST_F(DBManagerAccessors, CoinsAndGemsAreStoredAsGivenEvenBelowZero) {
    EXPECT_EQ(db.SetPlayerCoin(-5), -5);
    EXPECT_EQ(StoredInt(folders, "coin"), -5);
    EXPECT_EQ(db.SetPlayerGem(0), 0);
    EXPECT_EQ(db.GetPlayerGem(), 0);
}

TEST_F(DBManagerAccessors, EveryWriteIsInTheFileWhenTheAccessorReturns) {
    db.SetPlayerCoin(123);
    db.SetStatistic("playtime", 42);
    db.AddPlayerChampion(PlayerChampionModel("amazon", 0, 0));
    db.AddPlayerAchievement(PlayerAchievementModel("ach", 50));
    // Now() is called again for the expected text below, so the comparison needs a clock that
    // stands still between the two calls.
    db.SetLastGiftDateTime(DBManager::Now());
    // Another connection sees all of it: nothing waits in an open transaction.
    EXPECT_EQ(StoredInt(folders, "coin"), 123);
    EXPECT_EQ(StoredInt(folders, "playtime"), 42);
    EXPECT_EQ(QueryInt(folders.playerDB(), "SELECT count(*) FROM champion WHERE championId = 'amazon'"), 1);
    EXPECT_EQ(QueryInt(folders.playerDB(), "SELECT value FROM achievement WHERE achievementId = 'ach'"), 50);
    EXPECT_EQ(QueryText(folders.playerDB(), "SELECT stringValue FROM player WHERE key = 'gifttime'"),
              FormatLocalDateTime(DBManager::Now()));
}

TEST_F(DBManagerAccessors, TheFirstGiftTimeReadIsThreeHoursAgoAndIsStored) {
    const LocalDateTime before = DBManager::Now();
    const LocalDateTime first = db.GetLastGiftDateTime();
    EXPECT_EQ(first, before - std::chrono::hours(3));
    EXPECT_EQ(QueryText(folders.playerDB(), "SELECT stringValue FROM player WHERE key = 'gifttime'"),
              FormatLocalDateTime(first));
    // Later reads return the stored time, however the clock has moved.
    launch.app.AdvanceWallClock(600);
    // A default worked out anew would have moved on with the clock; the same time shows that the
    // row was used.
    EXPECT_EQ(db.GetLastGiftDateTime(), first);
}

TEST_F(DBManagerAccessors, AnEmptyGiftTimeReadsAsThreeHoursAgoWithoutRewritingTheRow) {
    // The row exists but its text is empty. Unlike a missing row it gets no value written, so the
    // answer is worked out from the current time and follows the clock.
    Execute(folders.playerDB(), "INSERT INTO player (key, stringValue) VALUES ('gifttime', '')");
    EXPECT_EQ(db.GetLastGiftDateTime(), DBManager::Now() - std::chrono::hours(3));
    launch.app.AdvanceWallClock(3600);
    EXPECT_EQ(db.GetLastGiftDateTime(), DBManager::Now() - std::chrono::hours(3));
    EXPECT_EQ(QueryText(folders.playerDB(), "SELECT stringValue FROM player WHERE key = 'gifttime'"), "");
}

TEST_F(DBManagerAccessors, AGiftTimeRoundTripsToTheSecond) {
    // Thirty hours ahead always passes midnight, so the date has to survive along with the time of
    // day, and the 7 seconds help to show up a format that stops at minutes.
    const LocalDateTime when = DBManager::Now() + std::chrono::hours(30) + std::chrono::seconds(7);
    db.SetLastGiftDateTime(when);
    EXPECT_EQ(db.GetLastGiftDateTime(), when);
}

TEST_F(DBManagerAccessors, StatisticsAreCreatedByTheirFirstWrite) {
    const int rows = PlayerRows(folders);
    EXPECT_EQ(db.GetStatistic("adsCount"), 0);
    EXPECT_EQ(PlayerRows(folders), rows);  // reading creates nothing

    // A statistic without a row counts as 0: 0 + 1 gives 1 and creates the row, then 1 + 1 gives 2
    // in the same row.
    EXPECT_EQ(db.AddToStatistic("adsCount", 1), 1);
    EXPECT_EQ(db.AddToStatistic("adsCount", 1), 2);
    EXPECT_EQ(db.AddToStatistic("playtime", 37), 37);
    db.SetStatistic("championCount", 3);
    db.SetStatistic("championCount", 4);
    EXPECT_EQ(db.GetStatistic("adsCount"), 2);
    EXPECT_EQ(db.GetStatistic("playtime"), 37);
    EXPECT_EQ(db.GetStatistic("championCount"), 4);
    // Five writes to three keys make three rows, so a repeated write updates its row.
    EXPECT_EQ(PlayerRows(folders), rows + 3);
}

TEST_F(DBManagerAccessors, AchievementsComeInRowOrder) {
    const auto thresholds = db.GetAchievements();
    ASSERT_FALSE(thresholds.empty());
    EXPECT_EQ(thresholds.front().achievementId,
              QueryText(folders.gameDB(), "SELECT achievementId FROM achievement LIMIT 1"));

    EXPECT_THAT(db.GetPlayerAchievements(), IsEmpty());
    // b goes in before a and with the larger value, so sorting by id or by rising value would swap
    // them.
    db.AddPlayerAchievement(PlayerAchievementModel("b", 100));
    db.AddPlayerAchievement(PlayerAchievementModel("a", 10));
    std::vector<std::string> ids;
    for (const auto& earned : db.GetPlayerAchievements()) ids.push_back(earned.achievementId + "=" + std::to_string(earned.value));
    EXPECT_THAT(ids, ElementsAre("b=100", "a=10"));
}

TEST(DBManagerCatalogue, AnAchievementOfAnUnknownKindIsSkippedWithALogLine) {
    DataFolders folders;
    // Changes the shipped file, because the working copy is replaced at launch. The type is
    // matched with its case, so 'Point' is unknown while 'point' is not, and its place in the
    // middle shows that the rows after it are still read.
    Execute(folders.shippedGameDB(),
            "DROP TABLE achievement;"
            "CREATE TABLE achievement (achievementId TEXT, achievementType TEXT, value INTEGER);"
            "INSERT INTO achievement (achievementId, achievementType, value) VALUES ('r', 'run', 5);"
            "INSERT INTO achievement (achievementId, achievementType, value) VALUES ('p', 'Point', 6);"
            "INSERT INTO achievement (achievementId, achievementType, value) VALUES ('q', 'point', 7);");
    DatabaseLaunch launch(folders);
    ASSERT_TRUE(launch.finished);
    const auto thresholds = launch.db->GetAchievements();
    ASSERT_THAT(thresholds, SizeIs(2));
    EXPECT_EQ(thresholds[0].achievementId, "r");
    EXPECT_EQ(thresholds[0].achievementType, AchievementType::run);
    EXPECT_EQ(thresholds[1].achievementId, "q");
    EXPECT_EQ(thresholds[1].achievementType, AchievementType::point);
    EXPECT_EQ(thresholds[1].value, 7);
    EXPECT_THAT(Matching(launch.Log(), {"p", "Point"}), SizeIs(1));
}

// --- bad files ------------------------------------------------------------------------

struct BrokenPlayerFile {
    const char* name;
    std::function<void(const DataFolders&)> damage;
};

class DBManagerRecovery : public ::testing::TestWithParam<BrokenPlayerFile> {};

TEST_P(DBManagerRecovery, AnUnreadablePlayerFileIsMovedAsideAndAFreshCopyTakesItsPlace) {
    DataFolders folders;
    { DatabaseLaunch first(folders); }
    GetParam().damage(folders);
    const std::string damaged = ReadBytes(folders.playerDB());

    DatabaseLaunch launch(folders);
    ASSERT_TRUE(launch.finished);
    EXPECT_TRUE(launch.db->IsReady());
    EXPECT_EQ(launch.db->GetPlayerCoin(), ShippedCoins(folders));

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folders.data()))
        if (entry.path().filename().string().starts_with("player.db.broken-")) aside.push_back(entry.path());
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(ReadBytes(aside[0]), damaged);  // kept exactly as it was
    EXPECT_THAT(Matching(launch.Log(), {folders.playerDB().string(), aside[0].string()}), SizeIs(1));
}

// Each case is a file that start-up must give up as a whole. SQLite opens an empty file as an
// empty database without an error, so a failed open alone would not catch that one.
INSTANTIATE_TEST_SUITE_P(
    Files, DBManagerRecovery,
    ::testing::Values(
        BrokenPlayerFile{"NotADatabase",
                         [](const DataFolders& f) { WriteBytes(f.playerDB(), std::string(5000, 'x')); }},
        BrokenPlayerFile{"Truncated",
                         [](const DataFolders& f) {
                             // The file is read in full before the same path is written over, and
                             // the view needs bytes to stay alive. 40960 bytes, for example,
                             // become 20480 + 100 = 20580: the header is intact, but pages are
                             // missing and the last one is cut.
                             const std::string bytes = ReadBytes(f.playerDB());
                             WriteBytes(f.playerDB(), std::string_view(bytes).substr(0, bytes.size() / 2 + 100));
                         }},
        BrokenPlayerFile{"Empty", [](const DataFolders& f) { WriteBytes(f.playerDB(), ""); }},
        BrokenPlayerFile{"NoTableOfTheGame",
                         [](const DataFolders& f) {
                             // Still a valid database, but with none of the game's tables. A file
                             // that lacks only its achievement table is mended in place instead.
                             Execute(f.playerDB(),
                                     "DROP TABLE player; DROP TABLE champion; DROP TABLE achievement; DROP TABLE dbpatch;"
                                     "CREATE TABLE other (x)");
                         }},
        BrokenPlayerFile{"MissingColumn",
                         [](const DataFolders& f) {
                             // The table is there under its name but without the exp and costume
                             // columns, so a check of table names alone would miss it.
                             Execute(f.playerDB(), "DROP TABLE champion; CREATE TABLE champion (championId TEXT)");
                         }}),
    [](const ::testing::TestParamInfo<BrokenPlayerFile>& p) { return std::string(p.param.name); });

TEST(DBManagerStartup, AGoodPlayerFileIsNeverMovedAside) {
    DataFolders folders;
    { DatabaseLaunch first(folders); }
    DatabaseLaunch second(folders);
    ASSERT_TRUE(second.finished);
    for (const auto& entry : fs::directory_iterator(folders.data()))
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr("broken")));
}

TEST(DBManagerStartup, ADataFolderThatCannotBeCreatedStopsStartUpNamingIt) {
    DataFolders folders;
    // A plain file stands where the parent folder should be, so creating the folder below it fails
    // even for root, whom permissions would not stop.
    WriteBytes(folders.data(), "a file where the folder should be");
    AppConfig config = folders.Config();
    config.dataDir = (folders.data() / "tumblewalk").string();

    DatabaseLaunch launch(config);
    ASSERT_TRUE(launch.finished);
    EXPECT_FALSE(launch.db->IsReady());
    EXPECT_THAT(launch.db->startupError(), HasSubstr(config.dataDir));
    EXPECT_THAT(Matching(launch.Log(), {"filename: "}), IsEmpty());  // nothing was tried
}

TEST(DBManagerStartup, MissingShippedFilesStopStartUpNamingTheFile) {
    DataFolders folders;
    fs::remove(folders.shippedPlayerDB());
    DatabaseLaunch launch(folders);
    ASSERT_TRUE(launch.finished);
    EXPECT_FALSE(launch.db->IsReady());
    // The error names the path in the data folder, where the file should have gone, not the
    // shipped one.
    EXPECT_THAT(launch.db->startupError(), HasSubstr(folders.playerDB().string()));
}

}  // namespace
}  // namespace tw::test
