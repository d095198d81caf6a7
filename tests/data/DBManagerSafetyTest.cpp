// The data folder as a place other people and other failures reach: links planted under the
// game's temporary names, files that cannot be opened or written, and files damaged in part.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DBManager.h"
#include "data/DataTestSupport.h"

namespace tw::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::vector<std::string> KeptAside(const DataFolders& folders) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folders.data()))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// --- links ------------------------------------------------------------------------------

// Whoever can write into the data folder may plant a link under a temporary name the game
// uses; the game must never write through it into the file it points to.
TEST(DBManagerSafety, ALinkPlantedUnderATemporaryNameIsNeverWrittenThrough) {
    DataFolders folders;
    const fs::path victim = folders.assets().parent_path() / "victim";
    WriteBytes(victim, "precious");
    fs::create_directories(folders.data());
    for (const char* name : {".write-test", ".write-test.tmp", "tumblewalk.db.tmp", "player.db.tmp"})
        fs::create_symlink(victim, folders.data() / name);

    for (int launchCount = 0; launchCount < 2; ++launchCount) {
        DatabaseLaunch launch(folders);
        ASSERT_TRUE(launch.finished);
        EXPECT_TRUE(launch.db->IsReady()) << launch.db->startupError();
        EXPECT_EQ(ReadBytes(victim), "precious");
    }
    EXPECT_FALSE(fs::is_symlink(folders.playerDB()));
    EXPECT_FALSE(fs::is_symlink(folders.gameDB()));
}

// --- files the game cannot use -----------------------------------------------------------

// Runs `check` as an unprivileged user when the test runs as root (whose rights would hide
// the very permissions the test sets), else right here. Returns its result.
int AsUnprivilegedUser(const DataFolders& folders, const std::function<int()>& check) {
    if (geteuid() != 0) return check();
    constexpr uid_t kNobody = 65534;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folders.data().parent_path()))
        if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::all, ignored);
    fs::permissions(folders.data().parent_path(), fs::perms::all, ignored);
    if (chown(folders.data().c_str(), kNobody, kNobody) != 0) return 101;
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(102);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 103;
}

struct UnusableCase {
    const char* name;
    std::function<void(const fs::path& playerDB)> spoil;
    const char* reason;  // part of the error
};

class DBManagerUnusable : public ::testing::TestWithParam<UnusableCase> {};

// A player file that is intact but cannot be opened or written is the player's progress: it
// is neither moved aside nor replaced, and start-up stops naming the file and the reason
// (today's alternative is a fresh file, or writes that silently fail).
TEST_P(DBManagerUnusable, StopsStartUpNamingTheFileAndTouchesNothing) {
    DataFolders folders;
    { DatabaseLaunch first(folders); }
    Execute(folders.playerDB(), "UPDATE player SET integerValue = 777 WHERE key = 'coin'");
    const std::string before = ReadBytes(folders.playerDB());
    GetParam().spoil(folders.playerDB());

    const UnusableCase c = GetParam();
    const int failed = AsUnprivilegedUser(folders, [&folders, c] {
        DatabaseLaunch launch(folders);
        if (!launch.finished) return 1;
        if (launch.db->IsReady()) return 2;
        const std::string& error = launch.db->startupError();
        if (error.find(folders.playerDB().string()) == std::string::npos) return 3;
        if (error.find(c.reason) == std::string::npos) return 4;
        return 0;
    });
    EXPECT_EQ(failed, 0) << "1: start-up hangs, 2: it goes on, 3: the error names no file, 4: no reason";
    fs::permissions(folders.playerDB(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(folders.playerDB()), before);
    EXPECT_THAT(KeptAside(folders), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DBManagerUnusable,
    ::testing::Values(UnusableCase{"NotReadable", [](const fs::path& db) { fs::permissions(db, fs::perms::none); },
                                   "Permission denied"},
                      UnusableCase{"WriteProtected",
                                   [](const fs::path& db) { fs::permissions(db, fs::perms::owner_read |
                                                                                    fs::perms::group_read |
                                                                                    fs::perms::others_read); },
                                   "cannot be written"}),
    [](const ::testing::TestParamInfo<UnusableCase>& p) { return std::string(p.param.name); });

// SQLite refuses paths longer than it can handle; the file itself is fine.
TEST(DBManagerSafety, ADataFolderPathTooLongForSQLiteStopsStartUpAndTouchesNothing) {
    DataFolders folders;
    fs::path deep = folders.data();
    while (deep.string().size() < 600) deep /= std::string(100, 'd');
    fs::create_directories(deep);
    { DatabaseLaunch first(folders); }
    Execute(folders.playerDB(), "UPDATE player SET integerValue = 777 WHERE key = 'coin'");
    fs::copy_file(folders.playerDB(), deep / "player.db");
    const std::string before = ReadBytes(deep / "player.db");

    AppConfig config = folders.Config();
    config.dataDir = deep.string();
    DatabaseLaunch launch(config);
    ASSERT_TRUE(launch.finished);
    EXPECT_FALSE(launch.db->IsReady());
    EXPECT_THAT(launch.db->startupError(), HasSubstr((deep / "player.db").string()));
    EXPECT_THAT(launch.db->startupError(), HasSubstr("longer"));
    EXPECT_EQ(ReadBytes(deep / "player.db"), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(deep)) names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ::testing::Not(::testing::Contains(HasSubstr("broken"))));
}

// --- damage in part ----------------------------------------------------------------------

// A file that lacks one table keeps its coins and champions; only the table is made anew.
TEST(DBManagerSafety, AMissingTableIsRecreatedFromTheShippedSchemaAndTheRestKept) {
    DataFolders folders;
    { DatabaseLaunch first(folders); }
    Execute(folders.playerDB(), "UPDATE player SET integerValue = 777 WHERE key = 'coin';"
                                "INSERT INTO champion (championId, exp, costume) VALUES ('zed', 0, 0);"
                                "DROP TABLE achievement");

    DatabaseLaunch launch(folders);
    ASSERT_TRUE(launch.finished);
    ASSERT_TRUE(launch.db->IsReady()) << launch.db->startupError();
    EXPECT_EQ(launch.db->GetPlayerCoin(), 777);
    EXPECT_THAT(QueryColumn(folders.playerDB(), "SELECT championId FROM champion"), ::testing::Contains("zed"));
    EXPECT_THAT(launch.db->GetPlayerAchievements(), IsEmpty());
    launch.db->AddPlayerAchievement(PlayerAchievementModel("run_1", 1));
    EXPECT_THAT(launch.db->GetPlayerAchievements(), SizeIs(1)) << "the new table works";
    EXPECT_THAT(KeptAside(folders), IsEmpty());
    EXPECT_THAT(Matching(launch.Log(), {folders.playerDB().string(), "achievement"}), SizeIs(1));
}

}  // namespace
}  // namespace tw::test
