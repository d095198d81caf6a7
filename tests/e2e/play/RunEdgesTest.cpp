// Runs at their edges, as a player meets them through the built program: two deaths in one
// run, a pause in the same frame as a tap, the HUD after a restart or a continue, and a
// ticket count at the end of the integer range.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

const std::string kPlay = "click MainPanel.button_play\nwait 0.6\n";
const std::string kStartRun = "ready\n" + kPlay;
const std::string kFirstStep = kStartRun + "tap step\nwait 0.5\n";
// The champion stands still until its block falls and the game-over screen is up.
const std::string kUntilTheFall = kPlay + "tap step\nwait 0.5\nwait 6\n";
const std::string kFall = "ready\n" + kUntilTheFall;
const std::string kContinue = "click GameOverPanel.button_continuewithcoin\nwait 0.8\n";

std::vector<json> Dumps(const std::string& script, std::size_t expected) {
    ScratchFolder tmp;
    const RunResult r = RunHeadless(script, tmp.path());
    EXPECT_EQ(r.status, 0) << "the script must end cleanly";
    std::vector<json> dumps = r.Dumps();
    EXPECT_EQ(dumps.size(), expected);
    dumps.resize(expected);
    return dumps;
}

bool Contains(const json& list, const std::string& value) {
    return std::find(list.begin(), list.end(), json(value)) != list.end();
}

// One tombstone stands at a time, and a restart clears the path of them.
TEST(RunEdges, TwoDeathsInOneRunLeaveOneTombstoneAndARestartNone) {
    const auto d = Dumps(kFall + kContinue + "tap step\nwait 0.5\nwait 6\ndump\n" +
                             "click GameOverPanel.button_restart\nwait 1.5\ndump\n",
                         2);
    EXPECT_EQ(d[0]["state"], "gameover");
    EXPECT_EQ(d[0]["tombstones"].size(), 1u) << "the first death's stone went with the second death";
    EXPECT_EQ(d[1]["state"], "main");
    EXPECT_EQ(d[1]["tombstones"], json::array());
}

// A tap and P in the same frame: the run is paused with the clock stopped, and the tap is
// taken once the countdown has handed the run back.
TEST(RunEdges, ATapInTheFrameOfThePauseWaitsForTheResume) {
    const auto d = Dumps(kFirstStep + "tap step\nkey p\nframes 3\ndump\nwait 1\ndump\nkey p\nwait 4\ndump\n", 3);
    EXPECT_EQ(d[0]["state"], "pause");
    EXPECT_EQ(d[0]["timeScale"], 0.0);
    EXPECT_EQ(d[1]["state"], "pause");
    EXPECT_EQ(d[1]["champion"]["origin"], d[0]["champion"]["origin"]);
    EXPECT_EQ(d[2]["state"], "play");
    EXPECT_EQ(d[2]["timeScale"], 1.0);
    EXPECT_EQ(d[2]["champion"]["origin"], json::parse("[2, 0]")) << "the tap was taken after the resume";
}

// After a restart the HUD shows the fresh run's zero time, on the title and once readied.
TEST(RunEdges, ARestartShowsTheZeroTime) {
    const auto d = Dumps("ready\ndump\n" + kUntilTheFall + "dump\nclick GameOverPanel.button_restart\nwait 1.5\n" +
                             "dump\nclick MainPanel.button_play\nwait 0.6\ndump\n",
                         4);
    const json zero = d[0]["texts"]["UIManager.text_time"];
    ASSERT_TRUE(zero.is_string());
    EXPECT_NE(d[1]["texts"]["UIManager.text_time"], zero) << "the first run counted time";
    EXPECT_EQ(d[2]["state"], "main");
    EXPECT_EQ(d[2]["texts"]["UIManager.text_time"], zero);
    EXPECT_EQ(d[3]["state"], "ready");
    EXPECT_EQ(d[3]["texts"]["UIManager.text_time"], zero);
}

// The game over hides the score; a continue brings it back (with the timer under it).
TEST(RunEdges, AContinueBringsTheScoreBack) {
    const auto d = Dumps(kFall + "dump\n" + kContinue + "dump\n", 2);
    EXPECT_TRUE(Contains(d[0]["triggers"], "UIManager.animator_score:reset"));
    EXPECT_EQ(d[1]["state"], "ready");
    EXPECT_TRUE(Contains(d[1]["triggers"], "UIManager.animator_score:fadein"));
    EXPECT_TRUE(Contains(d[1]["active"], "UIManager.text_time"));
}

// Tickets have no lower bound; a count at the integer minimum stays there instead of
// wrapping round to the maximum.
TEST(RunEdges, ATicketCountAtTheIntegerMinimumIsTakenAsItIs) {
    ScratchFolder tmp;
    ASSERT_EQ(RunHeadless("ready\nquit\n", tmp.path()).status, 0);
    {
        SQLite::Database db((tmp.path() / "d" / "player.db").string(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE player SET integerValue = " + std::to_string(INT_MIN) + " WHERE key = 'ticket'");
    }
    const RunResult r = RunHeadless(kStartRun + "dump\n", tmp.path());
    ASSERT_EQ(r.status, 0);
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["state"], "ready");
    EXPECT_EQ(dumps[0]["wallet"]["ticket"], INT_MIN);
}

}  // namespace
}  // namespace tw::test
