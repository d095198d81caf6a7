// The game killed (SIGKILL) at random moments of a session that banks coins and gems, takes
// tickets, counts statistics, earns achievements and saves preferences, then started again
// on what it left. Every write is committed before the game goes on, so what is on disk must
// be what the game showed at some frame, field by field, never a value it never had (a
// doubled coin) nor an older one than a field written after it (a lost one); the player
// database must pass its integrity check and open; the preference file must be a whole one.
// TW_KILL_TRIALS sets the number of kills (the README's longer form runs 500).
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "e2e/RunnerSupport.h"
#include "platform/prefs/PrefStore.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The player's data as stored: every field the dump shows too.
using Fields = std::map<std::string, json>;

constexpr int kSessionFrames = 900;  // one autoplay run to its game over and the next one's start
const std::string kArgs = "--autoplay-until 20 --seed 5";

int Trials() {
    const char* text = std::getenv("TW_KILL_TRIALS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 24;
}

// The dump's fields that live in player.db and prefs.json.
Fields FromDump(const json& d) {
    Fields f;
    for (const char* k : {"coin", "gem", "ticket"}) f[k] = d["wallet"].is_object() ? d["wallet"][k] : json();
    if (d["stats"].is_object())
        for (const auto& [k, v] : d["stats"].items()) f[k] = v;
    f["owned"] = d["owned"];
    json achievements = json::array();
    for (const auto& a : d["achievements"]) achievements.push_back({a["id"], a["value"]});
    f["achievements"] = achievements;
    f["prefs"] = d["prefs"];
    return f;
}

// What the killed game left, read as a restarted game would find it. Empty when it had not
// written its player database yet.
std::optional<Fields> FromDisk(const fs::path& data, std::string& problem) {
    const fs::path db = data / "player.db";
    if (!fs::exists(db)) return std::nullopt;
    Fields f;
    try {
        SQLite::Database file(db.string(), SQLite::OPEN_READWRITE);  // rolls back a journal the kill left
        SQLite::Statement check(file, "PRAGMA integrity_check");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok") problem = "integrity_check failed";
        SQLite::Statement player(file, "SELECT key, integerValue FROM player WHERE integerValue IS NOT NULL");
        while (player.executeStep()) f[player.getColumn(0).getString()] = player.getColumn(1).getInt64();
        json owned = json::array();
        SQLite::Statement champions(file, "SELECT championId FROM champion ORDER BY rowid");
        while (champions.executeStep()) owned.push_back(champions.getColumn(0).getString());
        f["owned"] = owned;
        json achievements = json::array();
        SQLite::Statement earned(file, "SELECT achievementId, value FROM achievement ORDER BY rowid");
        while (earned.executeStep()) achievements.push_back({earned.getColumn(0).getString(), earned.getColumn(1).getInt()});
        f["achievements"] = achievements;
    } catch (const std::exception& e) {
        problem = std::string("player.db does not open: ") + e.what();
        return f;
    }
    const fs::path prefs = data / "prefs.json";
    if (fs::exists(prefs)) {
        if (json::parse(ReadFile(prefs), nullptr, false).is_discarded()) problem = "prefs.json is torn";
        json entries = json::object();
        const PrefStore store(prefs);
        for (const auto& [key, value] : store.Entries())
            std::visit([&entries, &key](const auto& v) { entries[key] = v; }, value);
        f["prefs"] = entries;
    }
    return f;
}

bool Same(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-4;
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (const auto& [k, v] : a.items())
            if (!b.contains(k) || !Same(v, b[k])) return false;
        return true;
    }
    return a == b;
}

// Some frame f of the session such that every stored field holds its value at f or at f + 1
// (a kill between two writes of one frame leaves some fields a frame behind). A missing
// preference file, or a player row, counts as one not written yet. Before the player's data is loaded the
// dump shows nulls; those frames hold the values first shown (what start-up put there).
std::optional<std::size_t> MatchingFrame(const std::vector<Fields>& session, const Fields& disk) {
    for (std::size_t f = 0; f + 1 < session.size(); ++f) {
        bool all = true;
        for (const auto& [key, value] : session[f]) {
            const auto stored = disk.find(key);
            if (stored == disk.end()) {
                // Not written yet: only while it still has the value start-up showed.
                if (key == "prefs" || Same(value, session.front().at(key))) continue;
                all = false;
                break;
            }
            const auto later = session[f + 1].find(key);
            if (!Same(stored->second, value) && (later == session[f + 1].end() || !Same(stored->second, later->second))) {
                all = false;
                break;
            }
        }
        if (all) return f;
    }
    return std::nullopt;
}

std::string SessionCommand(const fs::path& data) {
    return "'" + std::string(TW_TEST_BINARY) + "' --headless " + kArgs + " --data-dir '" + data.string() + "'";
}

TEST(KillTest, EveryKillLeavesACommittedStateThatTheGameOpensAgain) {
    ScratchFolder folder;
    // The session frame by frame, as the game showed it.
    std::vector<Fields> session;
    const auto reference = std::chrono::steady_clock::now();
    {
        RunnerSession game(SessionCommand(folder.path() / "reference"), folder.path() / "reference-err.txt");
        // From the first frame on: start-up writes too. `ready` stops at the title.
        int left = -1;
        while (left != 0 && session.size() < 2000) {
            game.Send("frames 1");
            const auto d = game.Dump();
            ASSERT_TRUE(d) << ReadFile(folder.path() / "reference-err.txt");
            session.push_back(FromDump(*d));
            if (left < 0 && (*d)["scene"] == "play" && (*d)["state"] == "main") left = kSessionFrames;
            if (left > 0) --left;
        }
        ASSERT_EQ(game.Finish(), 0);
    }
    for (std::size_t f = session.size() - 1; f-- > 0;)
        for (auto& [key, value] : session[f])
            if (value.is_null() && session[f + 1].count(key)) value = session[f + 1][key];
    ASSERT_NE(session.front()["coin"], session.back()["coin"]) << "the session banks coins";
    ASSERT_NE(session.front()["ticket"], session.back()["ticket"]) << "the session takes tickets";
    ASSERT_NE(session.front()["prefs"], session.back()["prefs"]) << "the session saves preferences";

    // How long the whole session takes without dumps, to spread the kills over it.
    const fs::path script = folder.path() / "session.txt";
    std::ofstream(script) << "ready\nframes " << kSessionFrames << "\n";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system((SessionCommand(folder.path() / "timing") + " --script '" + script.string() + "' > /dev/null 2>&1").c_str()), 0);
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    (void)reference;

    std::mt19937 random(20261225);
    int emptyFolders = 0;
    std::map<std::size_t, int> framesHit;
    for (int trial = 0; trial < Trials(); ++trial) {
        const fs::path data = folder.path() / ("trial" + std::to_string(trial));
        {
            RunnerSession game(SessionCommand(data) + " --script '" + script.string() + "'", data.string() + "-err.txt");
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::uniform_int_distribution<long>(0, static_cast<long>(span.count()))(random)));
        }  // the session's end kills the game where it stands
        std::string problem;
        const auto disk = FromDisk(data, problem);
        EXPECT_EQ(problem, "") << "trial " << trial;
        if (!disk) {
            ++emptyFolders;
            continue;
        }
        const auto frame = MatchingFrame(session, *disk);
        EXPECT_TRUE(frame) << "trial " << trial << ": what is stored was never shown:\n" << json(*disk).dump();
        if (frame) ++framesHit[*frame];

        // Started again on what the kill left, the game opens it and shows what was stored.
        const RunResult again = RunHeadless("ready\ndump\n", data / "restart", "--seed 5 --data-dir '" + data.string() + "'");
        ASSERT_EQ(again.status, 0) << "trial " << trial;
        const auto dumps = again.Dumps();
        ASSERT_EQ(dumps.size(), 1u);
        const Fields shown = FromDump(dumps[0]);
        for (const char* k : {"coin", "gem", "ticket", "owned", "achievements"})
            if (disk->count(k)) {
                EXPECT_TRUE(Same(shown.at(k), disk->at(k))) << "trial " << trial << ": " << k;
            }
    }
    std::cout << "kill trials: " << Trials() << ", before the first write " << emptyFolders << ", at "
              << framesHit.size() << " distinct committed states (first frames:";
    for (const auto& [frame, n] : framesHit) std::cout << " " << frame << "x" << n;
    std::cout << " of " << session.size() << ", killed within " << span.count() << " ms)\n";
}

}  // namespace
}  // namespace tw::test
