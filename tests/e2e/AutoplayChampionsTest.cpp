// Every champion of the catalogue, played by the autoplay champion in the endless mode, gets
// well into the hundreds on its first run: slow and fast walkers, few hearts and many, on
// every theme's blocks. The champions play side by side, one process each.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

constexpr int kGoal = 100;

std::vector<std::string> CatalogueChampions() {
    std::vector<std::string> ids;
    SQLite::Database db(std::string(TW_TEST_BUILD_DIR) + "/assets/tumblewalk.db", SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT championId FROM champion WHERE use = 1 ORDER BY odr");  // those in play
    while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
    return ids;
}

TEST(AutoplayChampions, EveryCatalogueChampionScoresInTheHundreds) {
    const std::vector<std::string> ids = CatalogueChampions();
    ASSERT_FALSE(ids.empty());
    ScratchFolder folder;
    std::vector<std::unique_ptr<RunnerSession>> games;
    for (const std::string& id : ids) {
        const std::filesystem::path data = folder.path() / id;
        std::filesystem::create_directories(data);
        // The champion last played is the one the title shows.
        std::ofstream(data / "prefs.json") << R"({"version": 1, "string": {"lastPlayChampion": ")" << id << "\"}}\n";
        games.push_back(std::make_unique<RunnerSession>(
            "exec '" + std::string(TW_TEST_BINARY) + "' --headless --autoplay --seed 21 --data-dir '" + data.string() + "'",
            folder.path() / (id + "-err.txt")));
        games.back()->Send("ready");
    }
    std::vector<nlohmann::json> last(ids.size());
    std::vector<bool> done(ids.size(), false);
    for (int round = 0; round < 24; ++round) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (!done[i]) games[i]->Send("wait 10");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (done[i]) continue;
            const auto d = games[i]->Dump();
            ASSERT_TRUE(d) << ids[i] << ": " << ReadFile(folder.path() / (ids[i] + "-err.txt"));
            last[i] = *d;
            done[i] = (*d)["run"]["score"] >= kGoal || (*d)["autoplay"]["runs"] >= 1;
        }
        if (std::all_of(done.begin(), done.end(), [](bool b) { return b; })) break;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(last[i]["champion"]["id"], ids[i]);
        EXPECT_EQ(last[i]["autoplay"]["runs"], 0) << ids[i] << " died at " << last[i]["autoplay"]["lastScore"];
        EXPECT_GE(last[i]["run"]["score"], kGoal) << ids[i];
        EXPECT_EQ(games[i]->Finish(), 0) << ids[i];
    }
}

}  // namespace
}  // namespace tw::test
