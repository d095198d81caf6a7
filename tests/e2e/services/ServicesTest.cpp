// The desktop's outside world through the built program: the house advert with its
// countdown and skip button on a stopped clock, adverts switched off, and the local game
// service's leaderboard and achievement screens, online and offline.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

// A ticket run: one step, then the champion waits for its block to fall.
const std::string kFall = "click MainPanel.button_play\nwait 0.6\ntap step\nwait 6.5\n";
// The same with three steps, for a better score.
const std::string kLongerFall = "click MainPanel.button_play\nwait 0.6\ntap step\nwait 0.5\ntap step\nwait 0.5\n"
                                "tap step\nwait 6.5\n";
const std::string kTheOffers = "click GameOverPanel.button_endgame\nwait 1\n";

bool Logged(const json& dump, const std::string& line) { return Contains(dump["log"], line); }

struct AdvertCase {
    const char* name;
    const char* ending;  // script after the first second of the advert
    const char* result;
    const char* callback;
    const char* state;
};
void PrintTo(const AdvertCase& c, std::ostream* os) { *os << c.name; }

class HouseAdvert : public ::testing::TestWithParam<AdvertCase> {};

// The continue offer's advert: a countdown from five on a stopped clock, a skip button
// only after two seconds; skipping gives no continue, watching it out does.
TEST_P(HouseAdvert, CountsDownOnAStoppedClockAndEndsSkippedOrFinished) {
    const AdvertCase& c = GetParam();
    const RunResult r = Play("ready\nads house\n" + kFall + "click GameOverPanel.button_continuewithad\nframes 2\ndump\n"
                             "wait 1\nclick HouseAdvertPanel.button_skip\nframes 1\ndump\n" + c.ending + "frames 2\ndump\n");
    const auto d = DumpsOf(r, 3);
    EXPECT_EQ(d[0]["texts"]["HouseAdvertPanel.text_countdown"], "5");
    EXPECT_TRUE(Contains(d[0]["active"], "HouseAdvertPanel.panel_overlay"));
    EXPECT_FALSE(Contains(d[0]["active"], "HouseAdvertPanel.button_skip"));
    EXPECT_EQ(d[0]["timeScale"], 0.0);
    EXPECT_EQ(d[1]["texts"]["HouseAdvertPanel.text_countdown"], "4");
    EXPECT_EQ(d[1]["timeScale"], 0.0);
    EXPECT_EQ(d[1]["run"]["time"], d[0]["run"]["time"]) << "the game clock stands still";
    EXPECT_EQ(Refused(r).front(), "HouseAdvertPanel.button_skip") << "no skipping in the first two seconds";
    EXPECT_EQ(d[1]["state"], "gameover");

    EXPECT_FALSE(Contains(d[2]["active"], "HouseAdvertPanel.panel_overlay"));
    EXPECT_EQ(d[2]["timeScale"], 1.0);
    EXPECT_TRUE(Logged(d[2], c.callback)) << c.callback;
    EXPECT_EQ(d[2]["state"], c.state);
    ASSERT_EQ(d[2]["adverts"].size(), 1u);
    EXPECT_EQ(d[2]["adverts"][0]["zone"], "continue");
    EXPECT_EQ(d[2]["adverts"][0]["result"], c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, HouseAdvert,
    ::testing::Values(AdvertCase{"Skipped", "wait 1.2\nclick HouseAdvertPanel.button_skip\n", "skipped",
                                 "ContinueWithAdsCallBack : skipped", "gameover"},
                      AdvertCase{"Finished", "wait 4.2\n", "finished", "ContinueWithAdsCallBack : ad finished", "ready"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// What the advert shows off is something the player can still get.
TEST(HouseAdvert, ShowsAChampionNotOwnedThenTheGachaMachine) {
    const RunResult r = Play("ready\nads house\n" + kFall + "click GameOverPanel.button_continuewithad\nframes 2\ndump\n"
                             "wait 2.2\nclick HouseAdvertPanel.button_skip\nframes 2\n"
                             "click GameOverPanel.button_continuewithad\nframes 2\ndump\n");
    const auto d = DumpsOf(r, 2);
    const std::string title = d[0]["texts"]["HouseAdvertPanel.text_title"];
    EXPECT_EQ(title.rfind("Meet ", 0), 0u) << title;
    EXPECT_NE(title, "Meet Kobble!") << "the player owns the first champion";
    EXPECT_EQ(d[1]["texts"]["HouseAdvertPanel.text_title"], "The Gacha Machine");
}

// Switched off, no advert is ever ready: the continue does nothing but log, the gift needs no
// advert, the coin doubling is not offered, and a ticket run in debt ends without an advert.
TEST(AdvertsOff, LeaveEveryOfferInItsNoAdvertForm) {
    ScratchFolder tmp;
    const RunResult off = RunHeadless(
        "ready\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_setting\nwait 0.6\n"
        "click SettingPanel.button_adverts\nclick SettingPanel.button_back\nwait 0.6\nquit\n",
        tmp.path());
    ASSERT_EQ(off.status, 0);
    std::string runs;
    for (int i = 0; i < 11; ++i) runs += kFall + "click GameOverPanel.button_endgame\nwait 1\nclick GameOverPanel.button_restart\nwait 2\n";
    const RunResult r = RunHeadless("ready\n" + runs + kFall + "click GameOverPanel.button_continuewithad\nframes 2\ndump\n" +
                                        kTheOffers + "click GameOverPanel.button_gift\nframes 2\ndump\n",
                                    tmp.path());
    ASSERT_EQ(r.status, 0);
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["prefs"]["useAdverts"], 0);
    EXPECT_EQ(d[0]["wallet"]["ticket"], -2) << "the runs in debt ended with no ticket advert to refill them";
    for (const json& dump : d)
        for (const json& a : dump["adverts"]) EXPECT_EQ(a["shown"], false) << a;
    EXPECT_TRUE(Logged(d[0], "Ad is not ready(continue)"));
    EXPECT_EQ(d[0]["state"], "gameover");
    EXPECT_EQ(d[0]["timeScale"], 1.0);
    // With no advert to pay it, the gift is the ladder lottery's instead.
    EXPECT_TRUE(Logged(d[1], "AdsManager.IsAdvertisementReady(gift)"));
    EXPECT_FALSE(Logged(d[1], "AdsManager.ShowAd(gift)"));
    EXPECT_FALSE(Contains(d[1]["active"], "GameOverPanel.label_coindouble"));
    for (const json& dump : d)
        for (const json& line : dump["log"]) EXPECT_EQ(line.get<std::string>().find("WithAdsCallBack"), std::string::npos) << line;
}

// --- the local game service -------------------------------------------------------------

const std::string kOpenLeaderboard = kTheOffers + "click GameOverPanel.button_leaderboard\nwait 0.5\ndump\n";

// Scores are kept in the data folder: the next launch's leaderboard has them, best first,
// each player's best with each champion, with its date, the player's own best marked.
TEST(LocalLeaderboard, ListsTheBestFirstAndSurvivesALaunch) {
    ScratchFolder tmp;
    {
        std::filesystem::create_directories(tmp.path() / "d");
        SQLite::Database db((tmp.path() / "d" / "gameservice.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE score (leaderboard TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL, "
                "date TEXT NOT NULL, tag TEXT NOT NULL DEFAULT '');"
                "INSERT INTO score VALUES ('CgkIkLvK2YwbEAIQCw', 'a rival', 7, '2026-01-01 10:00:00', 'amazon');"
                "INSERT INTO score VALUES ('CgkIkLvK2YwbEAIQCw', 'a rival', 2, '2026-01-01 11:00:00', 'amazon');");
    }
    ASSERT_EQ(RunHeadless("ready\n" + kFall + kTheOffers + "quit\n", tmp.path()).status, 0);
    const RunResult r = RunHeadless("ready\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_leaderboard\n"
                                    "wait 0.5\ndump\nkey escape\nwait 0.5\nclick MainPanel.button_more\nframes 2\n" +
                                        kLongerFall + kOpenLeaderboard,
                                    tmp.path());
    ASSERT_EQ(r.status, 0);
    const auto d = DumpsOf(r, 2);
    struct Row {
        std::string score;
        const char* champion;
        bool best;
    };
    const std::vector<std::vector<Row>> expected = {
        {{"7", "Amazon", false}, {"1", "Kobble", true}},                                   // the last launch's run
        {{"7", "Amazon", false}, {d[1]["run"]["score"].dump(), "Kobble", true}}};  // and this one's, better
    for (std::size_t k = 0; k < 2; ++k) {
        const json& t = d[k]["texts"];
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string at = "[" + std::to_string(i) + "]";
            EXPECT_EQ(t["LeaderboardPanel.text_score" + at], expected[k][i].score) << k << at;
            EXPECT_EQ(t["LeaderboardPanel.text_champion" + at], expected[k][i].champion) << k << at;
            EXPECT_EQ(Contains(d[k]["active"], "LeaderboardPanel.label_best" + at), expected[k][i].best) << k << at;
        }
        EXPECT_EQ(t["LeaderboardPanel.text_date[0]"], "2026-01-01");
        EXPECT_FALSE(Contains(d[k]["active"], "LeaderboardPanel.panel_row[2]")) << "one row per player and champion";
        EXPECT_FALSE(Contains(d[k]["active"], "LeaderboardPanel.text_message"));
    }
    EXPECT_GT(d[1]["run"]["score"].get<int>(), 1);
    EXPECT_TRUE(Contains(d[1]["triggers"], "LeaderboardPanel.animator_panel:slidein"));
}

// "No thanks" shows the score again but reports the game over once; a new run reports its own.
TEST(LocalLeaderboard, KeepsOneScorePerGameOver) {
    ScratchFolder tmp;
    ASSERT_EQ(RunHeadless("ready\n" + kFall + kTheOffers + "click GameOverPanel.button_restart\nwait 2\n" + kFall +
                              kTheOffers + "quit\n",
                          tmp.path())
                  .status,
              0);
    SQLite::Database db((tmp.path() / "d" / "gameservice.db").string());
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM score").getInt(), 2);
}

TEST(LocalLeaderboard, TheBackKeyClosesItWithoutLeavingTheGame) {
    const RunResult r = Play("ready\n" + kFall + kOpenLeaderboard + "key escape\nwait 0.5\ndump\n");
    const auto d = DumpsOf(r, 2);
    EXPECT_TRUE(Contains(d[1]["triggers"], "LeaderboardPanel.animator_panel:slideout"));
    EXPECT_EQ(d[1]["state"], "gameover");
}

// The achievement screen lists every achievement: unlocked ones with their date, the others
// locked with how far the player has come.
TEST(LocalAchievements, ShowEachStateAndProgress) {
    ScratchFolder tmp;
    {
        std::filesystem::create_directories(tmp.path() / "d");
        SQLite::Database db((tmp.path() / "d" / "gameservice.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE achievement (achievementId TEXT PRIMARY KEY, progress REAL NOT NULL, "
                "unlocked INTEGER NOT NULL, date TEXT NOT NULL DEFAULT '');"
                "INSERT INTO achievement VALUES ('CgkIkLvK2YwbEAIQBg', 50, 1, '2026-01-02 03:04:05');");
    }
    const RunResult r =
        RunHeadless("ready\n" + kFall + kTheOffers + "click GameOverPanel.button_achievement\nwait 0.5\ndump\n", tmp.path());
    ASSERT_EQ(r.status, 0);
    const json t = DumpsOf(r, 1)[0]["texts"];
    struct Row {
        int index;
        const char* name;
        const char* state;
        const char* progress;
    };
    for (const Row& row : {Row{0, "10 Runs", "Locked", "1 / 10"}, Row{1, "50 Runs", "Locked · earns Macbook", "1 / 50"},
                           Row{5, "50 Points", "Unlocked 2026-01-02", "50 / 50"}, Row{9, "800 Points", "Locked", "1 / 800"}}) {
        const std::string i = "[" + std::to_string(row.index) + "]";
        EXPECT_EQ(t["AchievementPanel.text_name" + i], row.name) << i;
        EXPECT_EQ(t["AchievementPanel.text_state" + i], row.state) << i;
        EXPECT_EQ(t["AchievementPanel.text_progress" + i], row.progress) << i;
    }
}

// Offline, reports fail quietly: no score is kept, no achievement is recorded (the run-count
// reward is still given), and the screens say the service is offline.
TEST(ServiceOffline, ReportsFailAndTheScreensSaySo) {
    ScratchFolder tmp;
    std::string runs;
    for (int i = 0; i < 10; ++i) runs += kFall + kTheOffers + "click GameOverPanel.button_restart\nwait 2\n";
    const RunResult r = RunHeadless("service offline\nready\n" + runs + kFall + kOpenLeaderboard +
                                        "key escape\nwait 0.5\nclick GameOverPanel.button_achievement\nwait 0.5\ndump\n",
                                    tmp.path());
    ASSERT_EQ(r.status, 0);
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["texts"]["LeaderboardPanel.text_message"], "The game service is offline.\nTry again later.");
    EXPECT_FALSE(Contains(d[0]["active"], "LeaderboardPanel.panel_row[0]"));
    EXPECT_EQ(d[1]["texts"]["AchievementPanel.text_message"], "The game service is offline.\nTry again later.");
    EXPECT_TRUE(d[0]["achievements"].empty()) << "the ten-run achievement stays unrecorded";
    bool scored = false, reported = false;
    for (const json& c : d[0]["service"]) {
        if (c["call"] == "AddScoreToLeaderBoard") {
            scored = true;
            EXPECT_EQ(c["success"], false);
        }
        if (c["call"] == "Achievement") {
            reported = true;
            EXPECT_EQ(c["success"], false);
        }
    }
    EXPECT_TRUE(scored);
    EXPECT_TRUE(reported);

    const RunResult online = RunHeadless("ready\n" + kFall + kOpenLeaderboard, tmp.path());
    const json again = DumpsOf(online, 1)[0];
    EXPECT_EQ(again["texts"]["LeaderboardPanel.text_score[0]"], "1");
    EXPECT_FALSE(Contains(again["active"], "LeaderboardPanel.panel_row[1]")) << "only the online run's score was kept";
    EXPECT_EQ(again["texts"]["LeaderboardPanel.text_date[0]"].get<std::string>().size(), 10u) << "YYYY-MM-DD";
}

}  // namespace
}  // namespace tw::test
