// Every champion of the catalogue, played by the autoplay champion, gets well into the hundreds
// on its first endless run and clears the campaign on its first try: slow and fast walkers, few
// hearts and many, on every theme's blocks. The champions play side by side, one process each, a few at a time.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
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

// At most this many games at once: a sanitizer build's game holds about half a gigabyte, and
// both tests of this file may run beside the rest of the suite.
constexpr std::size_t kGamesAtOnce = 6;

// Plays every catalogue champion in its own process from a title in the given mode, for at
// most four minutes of game time looked at every `step` seconds, until `finished` holds for
// its dump or its first run ends; the last dump of each.
template <class Finished>
std::vector<nlohmann::json> PlayEveryChampion(int playMode, int step, Finished finished) {
    const std::vector<std::string> ids = CatalogueChampions();
    EXPECT_FALSE(ids.empty());
    ScratchFolder folder;
    std::vector<nlohmann::json> last(ids.size());
    for (std::size_t first = 0; first < ids.size(); first += kGamesAtOnce) {
        const std::size_t end = std::min(ids.size(), first + kGamesAtOnce);
        std::vector<std::unique_ptr<RunnerSession>> games;
        for (std::size_t i = first; i < end; ++i) {
            const std::filesystem::path data = folder.path() / ids[i];
            std::filesystem::create_directories(data);
            // The champion last played is the one the title shows, in the mode last chosen.
            std::ofstream(data / "prefs.json") << R"({"version": 1, "int": {"playMode": )" << playMode
                                               << R"(}, "string": {"lastPlayChampion": ")" << ids[i] << "\"}}\n";
            games.push_back(std::make_unique<RunnerSession>(
                "exec '" + std::string(TW_TEST_BINARY) + "' --headless --autoplay --seed 21 --data-dir '" +
                    data.string() + "'",
                folder.path() / (ids[i] + "-err.txt")));
            games.back()->Send("ready");
        }
        std::vector<bool> done(games.size(), false);
        for (int round = 0; round < 240 / step; ++round) {
            for (std::size_t g = 0; g < games.size(); ++g)
                if (!done[g]) games[g]->Send("wait " + std::to_string(step));
            for (std::size_t g = 0; g < games.size(); ++g) {
                if (done[g]) continue;
                const std::string& id = ids[first + g];
                const auto d = games[g]->Dump();
                EXPECT_TRUE(d) << id << ": " << ReadFile(folder.path() / (id + "-err.txt"));
                if (!d) return last;
                last[first + g] = *d;
                done[g] = finished(*d) || (*d)["autoplay"]["runs"] >= 1;
            }
            if (std::all_of(done.begin(), done.end(), [](bool b) { return b; })) break;
        }
        for (std::size_t g = 0; g < games.size(); ++g) {
            EXPECT_EQ(last[first + g]["champion"]["id"], ids[first + g]);
            EXPECT_EQ(games[g]->Finish(), 0) << ids[first + g];
        }
    }
    return last;
}

TEST(AutoplayChampions, EveryCatalogueChampionScoresInTheHundreds) {
    const auto last = PlayEveryChampion(1, 10, [](const nlohmann::json& d) { return d["run"]["score"] >= kGoal; });
    for (const nlohmann::json& d : last) {
        EXPECT_EQ(d["playMode"], "infinity");
        EXPECT_EQ(d["autoplay"]["runs"], 0) << d["champion"]["id"] << " died at " << d["autoplay"]["lastScore"];
        EXPECT_GE(d["run"]["score"], kGoal) << d["champion"]["id"];
    }
}

TEST(AutoplayChampions, EveryCatalogueChampionClearsTheCampaign) {
    // A clear rests on the game-over card for three seconds before the next run: looked at
    // every two, it is never missed.
    const auto last = PlayEveryChampion(0, 2, [](const nlohmann::json& d) { return d["run"]["isClear"] == true; });
    for (const nlohmann::json& d : last) {
        EXPECT_EQ(d["playMode"], "campaign");
        EXPECT_EQ(d["run"]["isClear"], true) << d["champion"]["id"] << " ended at " << d["run"]["score"];
        EXPECT_EQ(d["autoplay"]["runs"], 0) << d["champion"]["id"] << " died before the finish";
    }
}

}  // namespace
}  // namespace tw::test
