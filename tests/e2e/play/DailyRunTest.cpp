// The daily run through the built program: the path comes from the date alone (not from
// --seed), it spends no ticket and carries items, the day's best is kept with its moves, a
// later attempt shows its ghost walking to the same score, and the day has its own table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e/LiveRun.h"
#include "e2e/RunnerSupport.h"
#include "e2e/ScriptedChampion.h"

namespace tw::test {
namespace {

using nlohmann::json;

struct Attempt {
    std::map<int, json> blocks;  // every block seen, by id
    json last;                   // the dump once the run is over
};

// One daily attempt in a process of its own: the scripted champion walks for `seconds` of
// game time, then stands until the path drops it.
Attempt PlayDaily(const std::filesystem::path& data, int seed, double seconds, const std::string& before = "") {
    LiveRun run(data, {"--seed", std::to_string(seed)});
    if (!before.empty()) run.Send(before);
    ScriptedChampion champion(run);
    champion.Play("", seconds, "MainPanel.button_daily");
    run.Send("wait 8");
    Attempt a;
    a.blocks = champion.Seen();
    if (auto d = run.Dump()) a.last = *d;
    return a;
}

int DrawnBlocks(const Attempt& a) {
    int n = 0;
    for (const auto& [id, block] : a.blocks) n += id >= 15;  // the lead-in draws nothing
    return n;
}

TEST(DailyRun, TwoProcessesOfOneDateLayTheSamePathWhateverTheSeed_AndTheNextDateAnother) {
    ScratchFolder one, two, three;
    const Attempt a = PlayDaily(one.path(), 1, 12.0);
    const Attempt b = PlayDaily(two.path(), 2, 12.0);
    const Attempt tomorrow = PlayDaily(three.path(), 1, 12.0, "clock +86400");
    ASSERT_FALSE(a.last.is_null());
    ASSERT_GE(DrawnBlocks(a), 20) << "the walk must reach well past the lead-in";
    EXPECT_EQ(a.blocks, b.blocks);
    EXPECT_EQ(a.last["daily"]["date"], b.last["daily"]["date"]);
    EXPECT_NE(a.last["daily"]["date"], tomorrow.last["daily"]["date"]);
    int compared = 0, differ = 0;
    for (const auto& [id, block] : tomorrow.blocks) {
        const auto it = a.blocks.find(id);
        if (id < 15 || it == a.blocks.end()) continue;
        ++compared;
        differ += it->second != block;
    }
    EXPECT_GE(compared, 10);
    EXPECT_GT(differ, 0) << "the next date lays another path";
}

TEST(DailyRun, UsesNoTicketAndCarriesItems) {
    ScratchFolder data;
    const RunResult before = RunHeadless("ready\ndump\n", data.path());
    const Attempt a = PlayDaily(data.path(), 3, 20.0);
    const auto d = DumpsOf(before, 1);
    ASSERT_FALSE(a.last.is_null());
    EXPECT_EQ(a.last["wallet"]["ticket"], d[0]["wallet"]["ticket"]);
    EXPECT_EQ(a.last["run"]["useTicket"], false);
    EXPECT_EQ(a.last["run"]["isDaily"], true);
    int items = 0;
    for (const auto& [id, block] : a.blocks) items += !block[5].is_null();
    EXPECT_GT(items, 0);
}

// The second attempt of the day meets the first as its ghost: it walks the stored moves on the
// game clock to the first attempt's cell and score, then sinks away; the day's table and the
// kept best are the first attempt's.
TEST(DailyRun, TheGhostOfTheDaysBestReachesItsScore_AndTheDaysTableKeepsIt) {
    ScratchFolder data;
    const Attempt first = PlayDaily(data.path(), 4, 10.0);
    ASSERT_FALSE(first.last.is_null());
    ASSERT_EQ(first.last["champion"]["isDead"], true);
    const int score = first.last["run"]["score"];
    ASSERT_GT(score, 3);
    const double length = first.last["daily"]["clock"];

    const RunResult second = RunHeadless("ready\nclick MainPanel.button_daily\nwait 0.6\ndump\ntap step\nwait " +
                                             std::to_string(0.5 * (length - 8.0)) + "\ndump\nwait " + std::to_string(0.5 * length + 6.0) +
                                             "\ndump\nclick GameOverPanel.button_leaderboard\nframes 30\ndump\n"
                                             "click LeaderboardPanel.button_top\nframes 2\ndump\n",
                                         data.path(), "--seed 9");
    EXPECT_EQ(second.status, 0);
    const auto all = DumpsOf(second, 5);
    // Halfway to where the first attempt fell, well ahead of the standing player and past every
    // block laid, the ghost would walk on air.
    const json& ahead = all[1]["daily"]["ghost"];
    ASSERT_GT(std::abs(ahead["cell"][0].get<int>()) + std::abs(ahead["cell"][1].get<int>()), 16) << ahead.dump();
    EXPECT_EQ(ahead["ended"], false);
    EXPECT_EQ(ahead["overPath"], false);
    EXPECT_EQ(ahead["visible"], false) << "off the path the ghost fades out";
    const std::vector<json> d = {all[0], all[2], all[3], all[4]};
    ASSERT_TRUE(d[0]["daily"]["best"].is_object());
    EXPECT_EQ(d[0]["daily"]["best"]["score"], score);
    ASSERT_TRUE(d[0]["daily"]["ghost"].is_object());
    EXPECT_EQ(d[0]["daily"]["ghost"]["cell"], json::array({0, 0}));
    EXPECT_EQ(d[0]["daily"]["ghost"]["visible"], true);

    const json& ghost = d[1]["daily"]["ghost"];
    EXPECT_EQ(ghost["score"], score);
    EXPECT_EQ(ghost["cell"], first.last["champion"]["origin"]);
    EXPECT_EQ(ghost["ended"], true);
    EXPECT_EQ(ghost["visible"], false) << "an ended ghost sinks and fades away";
    EXPECT_LT(d[1]["run"]["score"].get<int>(), score) << "the ghost scores nothing for the run";
    EXPECT_EQ(d[1]["daily"]["dayBest"], score);

    EXPECT_EQ(d[2]["texts"]["LeaderboardPanel.text_score[0]"], std::to_string(score)) << "the day's table, best first";
    EXPECT_TRUE(d[3]["texts"]["LeaderboardPanel.text_score[0]"] != std::to_string(score) ||
                !Contains(d[3]["active"], "LeaderboardPanel.panel_row[0]"))
        << "daily scores stay off the all-time table";
}

}  // namespace
}  // namespace tw::test
