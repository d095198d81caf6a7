// The built program on a data folder: what the first launch creates and what a second
// launch on the same folder finds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Launches the built program headless with a short script on a scratch data folder, then checks
// the JSON state it dumps, its exit status and the files it leaves. Expected coins and gems are
// read from the built player.db, so those checks follow the shipped data. Tests that need a
// returning player launch twice on one folder; tests that need independent first launches use one
// folder each.
int ShippedInt(const std::string& key) {
    SQLite::Database db((std::filesystem::path(TW_TEST_BUILD_DIR) / "assets" / "player.db").string(),
                        SQLite::OPEN_READONLY);
    SQLite::Statement select(db, "SELECT integerValue FROM player WHERE key = ?");
    select.bind(1, key);
    return select.executeStep() ? select.getColumn(0).getInt() : -1;
}

// Matches any part of a log line, so callers need not know what surrounds the piece they look for.
bool Logged(const json& dump, const std::string& piece) {
    for (const auto& line : dump["log"])
        if (line.get<std::string>().find(piece) != std::string::npos) return true;
    return false;
}

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value; with no
// dump the caller gets a null json, and with several the first.
json OnlyDump(const RunResult& run) {
    const auto dumps = run.Dumps();
    EXPECT_EQ(dumps.size(), 1u);
    return dumps.empty() ? json() : dumps.front();
}

TEST(DataStartup, TheFirstLaunchShowsTheStartingWalletTheStarterAndTheDefaults) {
    ScratchFolder tmp;
    const RunResult run = RunHeadless("ready\ndump\n", tmp.path());
    ASSERT_EQ(run.status, 0);
    const json dump = OnlyDump(run);
    EXPECT_EQ(dump["scene"], "play");

    const json& wallet = dump["wallet"];
    EXPECT_EQ(wallet["coin"], ShippedInt("coin"));
    EXPECT_EQ(wallet["gem"], ShippedInt("gem"));
    EXPECT_EQ(wallet["ticket"], 10);
    EXPECT_EQ(wallet["lastGiftTime"].get<std::string>().size(), 19u);
    EXPECT_EQ(dump["owned"], json::parse(R"(["kobble"])"));
    EXPECT_EQ(dump["achievements"], json::array());
    EXPECT_TRUE(dump["stats"].is_object());

    // The first launch is marked; every setting not yet stored reads as its default.
    const json& prefs = dump["prefs"];
    // Read with [] and no fallback, so the key must really be stored; the value() checks below
    // also pass when the key is absent, and fail only on a stored value that differs.
    EXPECT_EQ(prefs["firstRun"], 0);
    EXPECT_EQ(prefs.value("uiSize", 0), 0);
    EXPECT_EQ(prefs.value("useEffect", 1), 1);
    EXPECT_EQ(prefs.value("usePadding", 0), 0);
    EXPECT_EQ(prefs.value("useSound", 1), 1);
    EXPECT_EQ(prefs.value("rightHander", 1), 1);
    EXPECT_EQ(prefs.value("playMode", 1), 1);
    EXPECT_EQ(prefs.value("lastPlayChampion", std::string("kobble")), "kobble");
    EXPECT_EQ(prefs.value("bestScore_infinity", 0), 0);

    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "d" / "player.db"));
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "d" / "tumblewalk.db"));
    EXPECT_TRUE(Logged(dump, "SplashManager.FirstRun()"));
}

TEST(DataStartup, ASecondLaunchOnTheSameFolderFindsTheSamePlayerData) {
    ScratchFolder tmp;
    const json first = OnlyDump(RunHeadless("ready\ndump\n", tmp.path()));
    const RunResult again = RunHeadless("ready\ndump\n", tmp.path());
    ASSERT_EQ(again.status, 0);
    const json second = OnlyDump(again);
    // The wallet includes lastGiftTime, so a second launch that stamped it anew would fail here.
    for (const char* field : {"wallet", "stats", "owned", "achievements"}) EXPECT_EQ(second[field], first[field]) << field;
    EXPECT_EQ(second["prefs"]["firstRun"], 0);
    EXPECT_FALSE(Logged(second, "SplashManager.FirstRun()"));
    EXPECT_TRUE(Logged(second, "Copy is skipped : player.db"));
}

TEST(DataStartup, TheSameSeedReachesThePlaySceneOnTheSameFrame) {
    ScratchFolder one;
    ScratchFolder two;
    // Separate folders make both runs first launches; on a shared one the second would skip the
    // first-run work and could take a different number of frames.
    const json a = OnlyDump(RunHeadless("ready\ndump\n", one.path()));
    const json b = OnlyDump(RunHeadless("ready\ndump\n", two.path()));
    EXPECT_EQ(a["frame"], b["frame"]);
    EXPECT_EQ(a["owned"], b["owned"]);
}

TEST(DataStartup, ADataFolderThatCannotBeMadeStopsTheProgramNamingIt) {
    ScratchFolder tmp;
    // A plain file under the folder's name blocks its creation whatever the user's permissions.
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // launch.
    std::ofstream(tmp.path() / "d") << "a file where the data folder should be";
    const RunResult run = RunHeadless("ready\ndump\n", tmp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.Dumps().empty());
    // The error output sits beside "d", not inside it, so it can be read even though the data
    // folder was never made.
    std::ifstream err(tmp.path() / "err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_THAT(text.str(), HasSubstr((tmp.path() / "d").string()));
}

}  // namespace
}  // namespace tw::test
