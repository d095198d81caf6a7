// A disk that fills up and a data folder that turns read-only while the game runs: one
// clear message, the game goes on or stops cleanly, and what was saved stays whole.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <string>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string IntegrityOf(const fs::path& db) {
    SQLite::Database file(db.string(), SQLite::OPEN_READONLY);
    SQLite::Statement check(file, "PRAGMA integrity_check");
    return check.executeStep() ? check.getColumn(0).getString() : "no answer";
}

// A file-size limit too small for the shipped databases: start-up stops with one message
// naming the file it could not write, and leaves no half-written copy behind.
TEST(FullDiskTest, AFileSizeLimitStopsStartUpWithOneMessageAndNoHalfFile) {
    ScratchFolder folder;
    const fs::path data = folder.path() / "d";
    // The limit is the shell's, so the whole command runs under it.
    const std::string command = "ulimit -f 16; '" + std::string(TW_TEST_BINARY) + "' --headless --seed 1 --data-dir '" +
                                data.string() + "'";
    RunnerSession game(command, folder.path() / "err.txt");
    game.Send("ready");
    std::vector<json> errors;
    while (auto line = game.ReadLine()) {
        const json j = json::parse(*line, nullptr, false);
        if (j.is_object() && j.contains("error")) errors.push_back(j);
    }
    EXPECT_EQ(game.Finish(), 1) << "stopped, not killed by the limit";
    ASSERT_EQ(errors.size(), 1u);
    const std::string message = errors[0]["error"];
    EXPECT_NE(message.find(".db"), std::string::npos) << message;
    EXPECT_NE(message.find("full"), std::string::npos) << message;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        if (name.ends_with(".db")) {
            EXPECT_EQ(IntegrityOf(entry.path()), "ok") << name;
        }
    }
}

// The data folder turns read-only between two runs: the game plays on, says once that it
// cannot save, and the files keep what was saved before.
TEST(FullDiskTest, AFolderTurnedReadOnlyDuringPlayIsReportedOnceAndKeepsWhatWasSaved) {
    ScratchFolder folder;
    const fs::path data = folder.path() / "d";
    fs::create_directories(data);
    // Permissions bind everyone but root: as root the game runs as nobody.
    std::string prefix;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "root without setpriv";
        fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + data.string() + "'").c_str()), 0);
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    RunnerSession game(prefix + "'" + std::string(TW_TEST_BINARY) + "' --headless --autoplay-until 20 --seed 1 --data-dir '" +
                           data.string() + "'",
                       folder.path() / "err.txt");
    game.Send("ready");
    json d;
    for (int i = 0; i < 40; ++i) {
        game.Send("wait 1");
        d = *game.Dump();
        if (d["autoplay"]["runs"] >= 1 && d["state"] == "main") break;
    }
    ASSERT_EQ(d["state"], "main") << ReadFile(folder.path() / "err.txt");
    const json saved = d["wallet"];
    ASSERT_EQ(std::system(("chmod -R a-w '" + data.string() + "'").c_str()), 0);

    std::vector<std::string> log;
    for (int i = 0; i < 60; ++i) {
        game.Send("wait 1");
        const auto next = game.Dump();
        ASSERT_TRUE(next) << "the game stopped: " << ReadFile(folder.path() / "err.txt");
        d = *next;
        for (const auto& line : d["log"]) log.push_back(line);
        if (d["autoplay"]["runs"] >= 3 && d["state"] == "main") break;
    }
    EXPECT_GE(d["autoplay"]["runs"], 3) << "play goes on";
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("cannot be saved") != std::string::npos; }),
              1)
        << "one clear message";
    EXPECT_EQ(game.Finish(), 0);

    std::system(("chmod -R u+w '" + data.string() + "'").c_str());
    EXPECT_EQ(IntegrityOf(data / "player.db"), "ok");
    SQLite::Database file((data / "player.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement coin(file, "SELECT integerValue FROM player WHERE key = 'coin'");
    ASSERT_TRUE(coin.executeStep());
    EXPECT_EQ(coin.getColumn(0).getInt(), saved["coin"].get<int>()) << "the coins saved before stay";
    EXPECT_FALSE(json::parse(ReadFile(data / "prefs.json"), nullptr, false).is_discarded());
}

}  // namespace
}  // namespace tw::test
