// The play scene as a player meets it, through the built program: the title screen, a run
// from the first step to a fall, the game-over screen, continuing, restarting, pausing and
// the menu panels. The scene's content decides most of this (which widgets are in reach,
// which animation clips call back into the game), so the scripts press what a player would
// press and read what the dump shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameManager.h"
#include "e2e/RunnerSupport.h"
#include "platform/graphics/Picture.h"

namespace tw::test {
namespace {

using nlohmann::json;

const char* const kPlayLabel = "Play\n<color=#FFC600><size=40>USE 1 Ticket</size></color>";

// The title screen is up; the play button takes a ticket and the controls slide in.
const std::string kStartRun = "ready\nclick MainPanel.button_play\nwait 0.6\n";
// ...then the first step lands on (1,0).
const std::string kFirstStep = kStartRun + "tap step\nwait 0.5\n";
// ...then the champion stands still until its block falls, and the game-over screen opens.
const std::string kFall = kFirstStep + "wait 6\n";

TEST(PlayScene, TheTitleScreenShowsTicketsThePlayLabelTheBestScoreAndTheWallet) {
    const json d = DumpsOf(Play("ready\nframes 1\ndump\n"), 1)[0];
    EXPECT_EQ(d["state"], "main");
    const json& texts = d["texts"];
    EXPECT_EQ(texts["UIManager.text_ticket"], "Ticket 10/5");
    EXPECT_EQ(texts["UIManager.text_start"], kPlayLabel);
    EXPECT_EQ(texts["MainPanel.text_bestscore"], "<size=50>TOP</size> <size=70>0</size>");
    const std::string coins = std::to_string(d["wallet"]["coin"].get<int>());
    EXPECT_EQ(texts["MainPanel.text_coin"], coins);
    EXPECT_EQ(texts["UIManager.text_coin"], coins);
    EXPECT_EQ(texts["MainPanel.text_gem"], std::to_string(d["wallet"]["gem"].get<int>()));
    EXPECT_EQ(d["hearts"], json::parse(R"(["full", "full", "full"])"));
    EXPECT_TRUE(Contains(d["active"], "MainPanel.button_play"));
    EXPECT_FALSE(Contains(d["active"], "MainPanel.wrapper_more")) << "the extra buttons start folded away";
}

// Pausing from the title screen would stop the clock with no run to resume.
TEST(PlayScene, OnTheTitleScreenTheActionButtonsAndThePauseButtonAreOutOfReach) {
    const RunResult r = Play("ready\nwait 0.5\ntap step\ntap jump\nclick PausePanel.button_pause\nframes 2\ndump\n");
    const std::vector<std::string> refused = Refused(r);
    for (const char* name : {"UIManager.button_step", "UIManager.button_jump", "PausePanel.button_pause"})
        EXPECT_NE(std::find(refused.begin(), refused.end(), name), refused.end()) << name;
    const json d = DumpsOf(r, 1)[0];
    EXPECT_EQ(d["state"], "main");
    EXPECT_EQ(d["run"]["queue"], json::array());
}

struct StartCase {
    const char* button;
    int ticketsLeft;
    bool useTicket;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.button; }

class PlaySceneStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(PlaySceneStart, APlayButtonReadiesTheRunAndFadesTheTitleAway) {
    const StartCase c = GetParam();
    const RunResult r = Play(std::string("ready\nclick MainPanel.") + c.button + "\nwait 0.6\ndump\nclick MainPanel." +
                             c.button + "\nframes 1\n");
    const json d = DumpsOf(r, 1)[0];
    EXPECT_EQ(d["state"], "ready");
    EXPECT_EQ(d["wallet"]["ticket"], c.ticketsLeft);
    EXPECT_EQ(d["texts"]["UIManager.text_ticket"], "Ticket " + std::to_string(c.ticketsLeft) + "/5");
    EXPECT_EQ(d["run"]["useTicket"], c.useTicket);
    EXPECT_EQ(d["champion"]["direction"], "right");
    for (const char* t : {"UIManager.animator_control_transparent:slidein", "UIManager.animator_toppanel:slidein",
                          "UIManager.animator_score:fadein"})
        EXPECT_TRUE(Contains(d["triggers"], t)) << t;
    EXPECT_EQ(Refused(r), std::vector<std::string>{std::string("MainPanel.") + c.button})
        << "the faded title takes no more presses";
}

INSTANTIATE_TEST_SUITE_P(Buttons, PlaySceneStart,
                         ::testing::Values(StartCase{"button_play", 9, true}, StartCase{"button_freeplay", 10, false}),
                         [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.button); });

TEST(PlayScene, TheFirstStepStartsTheRunAndLandsOnTheNextCell) {
    const json d = DumpsOf(Play(kFirstStep + "dump\n"), 1)[0];
    EXPECT_EQ(d["state"], "play");
    EXPECT_EQ(d["champion"]["origin"], json::parse("[1, 0]"));
    EXPECT_EQ(d["run"]["isStarted"], true);
    EXPECT_EQ(d["run"]["score"], 1);
    EXPECT_EQ(d["texts"]["UIManager.text_score"], "1");
    EXPECT_TRUE(Contains(d["active"], "UIManager.text_time"));
}

// The champion's look-ahead allowance (two for the starter): while it walks, two more taps
// wait their turn and a third is dropped.
TEST(PlayScene, TapsBeyondTheLookAheadAllowanceAreDropped) {
    const RunResult r = Play(kStartRun + "tap step\nframes 1\ntap step\nframes 1\ntap step\nframes 1\n" +
                             "tap step\nframes 1\ndump\nwait 1.5\ndump\n");
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["run"]["queue"], json::parse(R"(["step", "step"])"));
    EXPECT_EQ(d[1]["champion"]["origin"], json::parse("[3, 0]"));
    EXPECT_EQ(d[1]["run"]["score"], 3);
    EXPECT_EQ(d[1]["run"]["queue"], json::array());
}

TEST(PlayScene, AFallEndsTheRunOnTheGameOverScreen) {
    const RunResult r = Play(kFall + "dump\ntap step\nframes 1\n");
    const json d = DumpsOf(r, 1)[0];
    EXPECT_EQ(d["state"], "gameover");
    EXPECT_EQ(d["champion"]["isDead"], true);
    EXPECT_EQ(d["tombstones"].size(), 1u) << "a tombstone marks the fall";
    const json& texts = d["texts"];
    EXPECT_EQ(texts["GameOverPanel.text_uppermessage"], "Game");
    EXPECT_EQ(texts["GameOverPanel.text_lowermessage"], "Over");
    EXPECT_EQ(texts["GameOverPanel.text_score"], "1");
    EXPECT_EQ(texts["GameOverPanel.text_highestscore"], "<color=red>Top Score 1</color>");
    EXPECT_EQ(texts["GameOverPanel.text_gotcha"], "Gacha Box Now!") << "the starting wallet affords the box";
    EXPECT_EQ(SoundsNamed(d, "gameover"), 1);
    for (const char* t : {"GameOverPanel.animator_menu:slidein", "GameOverPanel.animator_labels:slidein",
                          "GameOverPanel.animator_gameover:fadein", "UIManager.animator_control_transparent:slideout"})
        EXPECT_TRUE(Contains(d["triggers"], t)) << t;
    for (const char* w : {"GameOverPanel.button_restart", "GameOverPanel.button_continuewithcoin",
                          "GameOverPanel.button_continuewithad", "GameOverPanel.button_endgame"})
        EXPECT_TRUE(Contains(d["active"], w)) << w;
    EXPECT_FALSE(Contains(d["active"], "PausePanel.button_pause"));
    EXPECT_EQ(Refused(r), std::vector<std::string>{"UIManager.button_step"}) << "the controls slid away";
}

// "No thanks" slides the continue card away; the offers under it are then in reach.
TEST(PlayScene, NoThanksTakesTheContinueCardAwayAndLeavesTheOffers) {
    const RunResult r = Play(kFall + "click GameOverPanel.button_endgame\nwait 0.6\n" +
                             "click GameOverPanel.button_continuewithcoin\nclick GameOverPanel.button_gotcha\n" +
                             "wait 0.6\ndump\nclick GotchaPanel.button_back\nwait 0.6\ndump\n");
    EXPECT_EQ(Refused(r), std::vector<std::string>{"GameOverPanel.button_continuewithcoin"});
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["state"], "gacha");
    EXPECT_EQ(d[0]["wallet"]["coin"], 500) << "no continue was bought";
    EXPECT_EQ(d[1]["state"], "gameover");
}

// The restart waits for the title's fade-in, whose last moment resets the run.
TEST(PlayScene, RestartReturnsToTheTitleWithAFreshRunOnceTheTitleHasFadedIn) {
    const RunResult r = Play(kFall + "click GameOverPanel.button_restart\nwait 0.3\ndump\nwait 1\ndump\n" +
                             "click MainPanel.button_play\nwait 0.6\ndump\n");
    const auto d = DumpsOf(r, 3);
    EXPECT_EQ(d[0]["state"], "gameover") << "the run is reset only when the title is back";
    EXPECT_EQ(d[0]["champion"]["isDead"], true);

    EXPECT_EQ(d[1]["state"], "main");
    EXPECT_EQ(d[1]["run"]["score"], 0);
    EXPECT_EQ(d[1]["run"]["isStarted"], false);
    EXPECT_EQ(d[1]["champion"]["origin"], json::parse("[0, 0]"));
    EXPECT_EQ(d[1]["champion"]["direction"], "down");
    EXPECT_EQ(d[1]["champion"]["isDead"], false);
    EXPECT_EQ(d[1]["hearts"], json::parse(R"(["full", "full", "full"])"));
    EXPECT_EQ(d[1]["tombstones"], json::array());
    EXPECT_EQ(d[1]["texts"]["MainPanel.text_bestscore"], "<size=50>TOP</size> <size=70>1</size>");
    EXPECT_EQ(d[1]["texts"]["UIManager.text_ticket"], "Ticket 9/5");

    EXPECT_EQ(d[2]["state"], "ready") << "the title's play button works again";
    EXPECT_EQ(d[2]["wallet"]["ticket"], 8);
}

// Every game over offers the continue card again, also after a continue was taken.
TEST(PlayScene, AContinueForCoinsRevivesTheChampionAndIsOfferedAgainAtTheNextFall) {
    const RunResult r = Play(kFall + "click GameOverPanel.button_continuewithcoin\nwait 0.8\ndump\n" +
                             "tap step\nwait 0.5\ndump\nwait 6\nclick GameOverPanel.button_continuewithcoin\n" +
                             "wait 0.8\ndump\n");
    EXPECT_TRUE(Refused(r).empty());
    const auto d = DumpsOf(r, 3);
    EXPECT_EQ(d[0]["state"], "ready");
    EXPECT_EQ(d[0]["wallet"]["coin"], 400);
    EXPECT_EQ(d[0]["champion"]["origin"], json::parse("[0, 0]"));
    EXPECT_EQ(d[0]["champion"]["direction"], "right");
    EXPECT_EQ(d[0]["champion"]["isDead"], false);
    EXPECT_TRUE(Contains(d[0]["active"], "PausePanel.button_pause"));

    EXPECT_EQ(d[1]["state"], "play");
    EXPECT_EQ(d[1]["champion"]["origin"], json::parse("[1, 0]"));

    EXPECT_EQ(d[2]["state"], "ready");
    EXPECT_EQ(d[2]["wallet"]["coin"], 300);
}

TEST(PlayScene, AContinueAfterAnAdvertRevivesTheChampionForFree) {
    const RunResult r = Play(kFall + "click GameOverPanel.button_continuewithad\nwait 1.2\ndump\n");
    EXPECT_TRUE(Refused(r).empty());
    const json d = DumpsOf(r, 1)[0];
    EXPECT_EQ(d["state"], "ready");
    EXPECT_EQ(d["wallet"]["coin"], 500);
    EXPECT_EQ(d["champion"]["isDead"], false);
    ASSERT_EQ(d["adverts"].size(), 1u);
    EXPECT_EQ(d["adverts"][0]["zone"], "continue");
}

// --- the game-over offers and menu ---------------------------------------------------

// ...and "no thanks" takes the continue card away, leaving the offers in reach.
const std::string kOffers = kFall + "click GameOverPanel.button_endgame\nwait 0.6\n";

// Seconds between two of the dump's "YYYY-MM-DD HH:MM:SS" times.
long long SecondsBetween(const json& earlier, const json& later) {
    auto seconds = [](const json& text) {
        std::tm tm{};
        std::istringstream in(text.get<std::string>());
        in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
        EXPECT_FALSE(in.fail()) << text;
        return static_cast<long long>(timegm(&tm));
    };
    return seconds(later) - seconds(earlier);
}

// The ladder end that start reaches under layout, as the ladder's own clip calls it back.
int LadderEnd(int layout, int start) {
    std::ifstream in(std::filesystem::path(TW_TEST_SOURCE_DIR) / "assets/animation/ui/gift_ladder.json");
    const json controller = json::parse(in);
    const std::string call =
        controller["clips"]["trace_" + std::to_string(layout) + "_" + std::to_string(start)]["events"][0]["call"];
    return call.at(std::string("LadderResult(").size()) - '0';
}

// The ladder layout the dump's triggers drew, or -1.
int LadderLayout(const json& dump) {
    for (const json& t : dump["triggers"]) {
        const std::string name = t;
        const std::string head = "GiftPanel.animator_ladder:ladder_";
        if (name.starts_with(head)) return std::stoi(name.substr(head.size()));
    }
    return -1;
}

std::vector<std::string> Prizes(const json& dump) {
    std::vector<std::string> prizes;
    for (int i = 0; i < 4; ++i) prizes.push_back(dump["texts"]["GiftPanel.text_candidate[" + std::to_string(i) + "]"]);
    return prizes;
}

const char* const kGiftCountdown = "Gift with Ads\n<size=44>(60 Minute Left)</size>";

// Without an advert to pay for it, the gift offer opens the ladder: four prizes dealt, the
// third start chosen, the coin traced to one end, that end's prize paid, the gift clock
// restarted by the game's own clock. The next run's game over counts the hour down to its
// last minute.
TEST(PlaySceneGift, TheLadderPaysThePrizeAtTheEndItReachesAndRestartsTheGiftClock) {
    const RunResult r = Play("ads unready gift\n" + kOffers + "dump\nclock +5000\nclick GameOverPanel.button_gift\n" +
                             "wait 0.6\ndump\nclick GiftPanel.button_choice[2]\nframes 1\nclick GiftPanel.button_back\n" +
                             "key escape\nframes 1\ndump\nwait 5\ndump\nclick GiftPanel.button_back\nwait 0.6\ndump\n" +
                             "click GameOverPanel.button_restart\nwait 1.2\nclick MainPanel.button_play\nwait 0.6\n" +
                             "tap step\nwait 0.5\nclock +3570\nwait 6\ndump\n");
    const auto d = DumpsOf(r, 6);
    EXPECT_EQ(Refused(r), std::vector<std::string>{"GiftPanel.button_back"}) << "no leaving while the coin runs";

    EXPECT_EQ(d[0]["texts"]["GameOverPanel.text_gifttime"], "Gift with Ads") << "a first launch has its gift ready";
    EXPECT_EQ(d[1]["state"], "gift");
    EXPECT_EQ(d[1]["adverts"], json::array());
    std::vector<std::string> dealt = Prizes(d[1]);
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, (std::vector<std::string>{"0", "100", "200", "50"}));
    EXPECT_EQ(d[1]["texts"]["GiftPanel.text_curtain"], "Check your luck");
    EXPECT_EQ(d[1]["texts"]["GiftPanel.text_coin"], "500");
    EXPECT_TRUE(Contains(d[1]["active"], "GiftPanel.button_choice[2]"));
    for (const char* t : {"GameOverPanel.animator_gameover:fadeout", "GameOverPanel.animator_menu:slideout",
                          "UIManager.animator_toppanel:slideout", "GiftPanel:fadein", "GiftPanel.animator_ladder:reset",
                          "GiftPanel.animator_curtain:reset", "GiftPanel.animator_giftcontainer:reset"})
        EXPECT_TRUE(Contains(d[1]["triggers"], t)) << t;

    EXPECT_EQ(d[2]["state"], "gift") << "the back key waits for the coin too";
    EXPECT_FALSE(Contains(d[2]["active"], "GiftPanel.button_back"));
    EXPECT_TRUE(Contains(d[2]["triggers"], "GiftPanel.animator_curtain:slideout"));
    const long long restartedAfter = SecondsBetween(d[0]["wallet"]["lastGiftTime"], d[2]["wallet"]["lastGiftTime"]);
    EXPECT_GE(restartedAfter, 3 * 3600 + 5000) << "stored at the game clock's now";
    EXPECT_LE(restartedAfter, 3 * 3600 + 5000 + 60);

    const int layout = LadderLayout(d[2]);
    ASSERT_GE(layout, 0);
    const int prize = std::stoi(Prizes(d[1])[static_cast<std::size_t>(LadderEnd(layout, 2))]);
    EXPECT_TRUE(Contains(d[3]["triggers"], "GiftPanel.animator_ladder:select_2"));
    EXPECT_EQ(d[3]["wallet"]["coin"], 500 + prize);
    EXPECT_EQ(d[3]["texts"]["GiftPanel.text_coin"], std::to_string(500 + prize));
    EXPECT_EQ(d[3]["texts"]["UIManager.text_coin"], std::to_string(500 + prize));
    EXPECT_TRUE(Contains(d[3]["active"], "GiftPanel.button_back"));

    EXPECT_EQ(d[4]["state"], "gameover");
    EXPECT_EQ(d[4]["texts"]["GameOverPanel.text_gifttime"], kGiftCountdown);
    EXPECT_FALSE(Contains(d[4]["active"], "GameOverPanel.button_gift"));
    EXPECT_FALSE(Contains(d[4]["active"], "GameOverPanel.button_continuewithcoin")) << "the run stays ended";
    for (const char* t : {"GiftPanel:fadeout", "GameOverPanel.animator_gameover:fadein", "GameOverPanel.animator_menu:slidein",
                          "GameOverPanel.animator_labels:slidein", "UIManager.animator_toppanel:slidein"})
        EXPECT_TRUE(Contains(d[4]["triggers"], t)) << t;

    EXPECT_EQ(d[5]["texts"]["GameOverPanel.text_gifttime"], "Gift with Ads\n<size=44>(1 Minute Left)</size>")
        << "59 and a half minutes after the play";
    EXPECT_FALSE(Contains(d[5]["active"], "GameOverPanel.button_gift"));
}

// With an advert ready the gift offer stays the advert gift: the clock is spent, the advert
// plays and a finished one pays 50 to 140 coins in tens on the game-over panel itself.
TEST(PlaySceneGift, WithAnAdvertReadyTheGiftOfferPaysAfterTheAdvert) {
    const RunResult r = Play(kOffers + "click GameOverPanel.button_gift\nwait 1.2\ndump\n");
    const json d = DumpsOf(r, 1)[0];
    EXPECT_EQ(d["state"], "gameover");
    ASSERT_EQ(d["adverts"].size(), 1u);
    EXPECT_EQ(d["adverts"][0]["zone"], "gift");
    const int won = d["wallet"]["coin"].get<int>() - 500;
    EXPECT_EQ(won % 10, 0);
    EXPECT_GE(won, 50);
    EXPECT_LE(won, 140);
    EXPECT_EQ(d["texts"]["GameOverPanel.text_gifttime"], "You've got " + std::to_string(won) + " coins!");
    EXPECT_EQ(d["texts"]["UIManager.text_coin"], std::to_string(500 + won));
    EXPECT_EQ(SoundsNamed(d, "coin2"), 1);
    EXPECT_FALSE(Contains(d["active"], "GameOverPanel.button_gift"));
    EXPECT_FALSE(Contains(d["triggers"], "GiftPanel:fadein"));
}

// An advert that fails still spends the gift, and the offer stays on the panel. Pressed
// again with no advert to show, it opens the ladder, whose curtain counts the hour down;
// a choice (pressed with the pointer on the second start) then only redraws the hidden
// ladder, and the back key closes the panel.
TEST(PlaySceneGift, ASpentGiftOpensTheLadderOnItsCountdown) {
    const RunResult r = Play("ads result failed\n" + kOffers + "click GameOverPanel.button_gift\nwait 1.2\n" +
                             "ads unready gift\nclick GameOverPanel.button_gift\nwait 0.6\ndump\n" +
                             "pointer down 315 740\nframes 1\npointer up 315 740\nclick GiftPanel.button_shuffle\n" +
                             "wait 1\ndump\nkey escape\nwait 0.6\ndump\nclick GiftPanel.button_choice[0]\n");
    EXPECT_EQ(Refused(r), std::vector<std::string>{"GiftPanel.button_choice[0]"}) << "a closed panel takes no press";
    const auto d = DumpsOf(r, 3);
    EXPECT_TRUE(Contains(d[0]["log"], "GiftWithAdsCallBack : failed"));
    EXPECT_EQ(d[0]["wallet"]["coin"], 500);
    EXPECT_EQ(d[0]["state"], "gift");
    EXPECT_EQ(d[0]["texts"]["GiftPanel.text_curtain"], "Check your luck\n60 Minute Left");

    EXPECT_GE(LadderLayout(d[1]), 0);
    EXPECT_FALSE(Contains(d[1]["triggers"], "GiftPanel.animator_curtain:slideout"));
    EXPECT_EQ(Prizes(d[1]), Prizes(d[0])) << "no dealing while the gift waits";
    EXPECT_EQ(d[1]["wallet"], d[0]["wallet"]) << "nothing paid, no time stored";
    EXPECT_TRUE(Contains(d[1]["active"], "GiftPanel.button_back"));

    EXPECT_EQ(d[2]["state"], "gameover");
    EXPECT_TRUE(Contains(d[2]["triggers"], "GiftPanel:fadeout"));
    EXPECT_EQ(d[2]["texts"]["GameOverPanel.text_gifttime"], kGiftCountdown);
}

TEST(PlaySceneGift, AChoiceBeyondTheFourIsAScriptError) {
    ScratchFolder tmp;
    const RunResult r = RunHeadless("ready\nclick GiftPanel.button_choice[4]\ndump\n", tmp.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.WithKey("error").size(), 1u);
    EXPECT_TRUE(r.Dumps().empty());
}

// The share button sends the death picture with the run's score and champion; the
// leaderboard button opens the game service's board of the run's mode.
TEST(PlayScene, TheGameOverMenuSharesTheDeathPictureAndOpensTheLeaderboard) {
    const json d = DumpsOf(Play(kOffers + "click GameOverPanel.button_share\nclick GameOverPanel.button_leaderboard\n" +
                                "frames 2\ndump\n"),
                           1)[0];
    EXPECT_TRUE(d["files"]["deathcam"].get<bool>());
    ASSERT_EQ(d["shares"].size(), 1u);
    const json& share = d["shares"][0];
    EXPECT_EQ(std::filesystem::path(share["file"].get<std::string>()).filename(), "deathcam.png");
    EXPECT_EQ(share["subject"], "Tumblewalk");
    EXPECT_EQ(share["text"], "1 #" + d["run"]["championId"].get<std::string>() + "\n" + GameManager::gameWebSite);
    // Every play mode shows the one leaderboard.
    const json board = json::parse(R"({"call": "ShowLeaderBoard", "leaderboard": "CgkIkLvK2YwbEAIQCw"})");
    EXPECT_NE(std::find(d["service"].begin(), d["service"].end(), board), d["service"].end());
    EXPECT_EQ(d["state"], "gameover");
}

struct HandOverCase {
    const char* button;
    const char* panel;
    const char* state;
    bool ended;         // "no thanks" first
    const char* after;  // the state once back: the roster always closes into "main"
};
void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.panel; }

class PlaySceneGameOverMenu : public ::testing::TestWithParam<HandOverCase> {};

// The menu hands the screen over, the game-over panel and the top bar making way, and the
// panel's back button brings them all back: with the continue card while the run may still
// go on, without it once the player has said no.
TEST_P(PlaySceneGameOverMenu, AMenuButtonHandsOverAndTheBackButtonReturnsToTheGameOver) {
    const HandOverCase c = GetParam();
    const RunResult r = Play((c.ended ? kOffers : kFall) + "click GameOverPanel." + c.button + "\nwait 0.6\ndump\nclick " +
                             c.panel + ".button_back\nwait 0.6\ndump\n");
    EXPECT_TRUE(Refused(r).empty());
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["state"], c.state);
    for (const char* t : {"GameOverPanel.animator_gameover:fadeout", "GameOverPanel.animator_menu:slideout",
                          "UIManager.animator_toppanel:slideout"})
        EXPECT_TRUE(Contains(d[0]["triggers"], t)) << t;
    EXPECT_EQ(d[1]["state"], c.after);
    for (const char* t : {"GameOverPanel.animator_gameover:fadein", "GameOverPanel.animator_menu:slidein",
                          "GameOverPanel.animator_labels:slidein", "UIManager.animator_toppanel:slidein"})
        EXPECT_TRUE(Contains(d[1]["triggers"], t)) << t;
    EXPECT_EQ(Contains(d[1]["active"], "GameOverPanel.button_continuewithcoin"), !c.ended);
}

INSTANTIATE_TEST_SUITE_P(Panels, PlaySceneGameOverMenu,
                         ::testing::Values(HandOverCase{"button_champion", "ChampionPanel", "champion", false, "main"},
                                           HandOverCase{"button_setting", "SettingPanel", "setting", true, "gameover"}),
                         [](const ::testing::TestParamInfo<HandOverCase>& param) { return std::string(param.param.state); });

struct PauseCase {
    const char* name;
    const char* pause;
    const char* resume;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.pause << " / " << c.resume; }

class PlayScenePause : public ::testing::TestWithParam<PauseCase> {};

// Pausing stops the clock at once; resuming counts down three, two, one on the stopped
// clock and only then hands the run back.
TEST_P(PlayScenePause, PausingStopsTheClockAndTheCountdownResumes) {
    const PauseCase c = GetParam();
    const RunResult r = Play(kFirstStep + c.pause + "\nframes 2\ndump\nwait 1\ndump\n" + c.resume +
                             "\nframes 2\ndump\nwait 1\ndump\nwait 1\ndump\n");
    EXPECT_TRUE(Refused(r).empty());
    const auto d = DumpsOf(r, 5);
    EXPECT_EQ(d[0]["state"], "pause");
    EXPECT_EQ(d[0]["timeScale"], 0.0);
    EXPECT_TRUE(Contains(d[0]["triggers"], "PausePanel.animator_pause:fadein"));
    EXPECT_TRUE(Contains(d[0]["active"], "PausePanel.button_resume"));
    EXPECT_EQ(d[1]["run"]["time"], d[0]["run"]["time"]) << "the run timer stands still";

    EXPECT_EQ(d[2]["state"], "pause") << "the countdown has only begun";
    EXPECT_TRUE(Contains(d[2]["triggers"], "PausePanel.animator_pause:fadeout"));
    EXPECT_EQ(d[3]["state"], "pause");
    EXPECT_EQ(d[3]["run"]["time"], d[0]["run"]["time"]);

    EXPECT_EQ(d[4]["state"], "play");
    EXPECT_EQ(d[4]["timeScale"], 1.0);
    EXPECT_EQ(SoundsNamed(d[2], "pop") + SoundsNamed(d[3], "pop") + SoundsNamed(d[4], "pop"), 3)
        << "one count sound for each of three, two, one";
    EXPECT_GT(d[4]["run"]["time"].get<double>(), d[0]["run"]["time"].get<double>());
}

INSTANTIATE_TEST_SUITE_P(Ways, PlayScenePause,
                         ::testing::Values(PauseCase{"Keys", "key p", "key p"},
                                           PauseCase{"Buttons", "click PausePanel.button_pause",
                                                     "click PausePanel.button_resume"}),
                         [](const ::testing::TestParamInfo<PauseCase>& param) { return std::string(param.param.name); });

struct MenuCase {
    const char* entry;  // the title's button, after opening the extra buttons when needed
    bool behindMore;
    const char* panel;
    const char* state;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.panel; }

class PlaySceneMenus : public ::testing::TestWithParam<MenuCase> {};

TEST_P(PlaySceneMenus, AMenuPanelOpensFromTheTitleAndItsBackButtonReturns) {
    const MenuCase c = GetParam();
    std::string script = "ready\n";
    if (c.behindMore) script += "click MainPanel.button_more\nframes 2\n";
    script += std::string("click MainPanel.") + c.entry + "\nwait 0.6\ndump\nclick " + c.panel +
              ".button_back\nwait 0.6\ndump\nclick MainPanel.button_play\nwait 0.6\ndump\n";
    const RunResult r = Play(script);
    EXPECT_TRUE(Refused(r).empty());
    const auto d = DumpsOf(r, 3);
    EXPECT_EQ(d[0]["state"], c.state);
    EXPECT_TRUE(Contains(d[0]["triggers"], "MainPanel:fastout"));
    EXPECT_EQ(d[1]["state"], "main");
    EXPECT_TRUE(Contains(d[1]["triggers"], "MainPanel:fastin"));
    EXPECT_EQ(d[2]["state"], "ready") << "the title is back in reach";
}

INSTANTIATE_TEST_SUITE_P(Panels, PlaySceneMenus,
                         ::testing::Values(MenuCase{"button_champion", false, "ChampionPanel", "champion"},
                                           MenuCase{"button_gotcha", false, "GotchaPanel", "gacha"},
                                           MenuCase{"button_setting", true, "SettingPanel", "setting"}),
                         [](const ::testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.state); });

// Interface buttons click as they are pressed; the action buttons leave the sound to the
// champion's own steps.
TEST(PlayScene, InterfaceButtonsClickAndTheActionButtonsStayQuiet) {
    const auto d = DumpsOf(Play("ready\nclick MainPanel.button_more\nframes 2\ndump\nclick MainPanel.button_play\n"
                                "wait 0.6\ndump\ntap step\nwait 0.4\ndump\n"),
                           3);
    EXPECT_EQ(SoundsNamed(d[0], "tone"), 1);
    EXPECT_EQ(SoundsNamed(d[1], "tone"), 1);
    EXPECT_EQ(SoundsNamed(d[2], "tone"), 0);
    EXPECT_EQ(d[2]["champion"]["origin"], json::parse("[1, 0]"));
}

// A scene or clip that names a missing child, field or operation only writes a log line and
// quietly does nothing, so the whole tour of the scene must leave no such line.
TEST(PlayScene, TheWholeTourLogsNoContentMistakes) {
    const RunResult r = Play(kFirstStep + "key p\nwait 0.5\nkey p\nwait 2.2\nwait 6\n" +
                             "click GameOverPanel.button_endgame\nwait 0.6\nclick GameOverPanel.button_restart\n" +
                             "wait 1.2\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_setting\n" +
                             "wait 0.6\nclick SettingPanel.button_back\nwait 0.6\ndump\n");
    const json d = DumpsOf(r, 1)[0];
    EXPECT_EQ(d["state"], "main");
    std::string mistakes;
    for (const json& line : d["log"]) {
        const std::string text = line;
        for (const char* sign : {"scenes/", "templates/", "Animator", "no child object", "does not take", "bad reference",
                                 "do not have button component"})
            if (text.find(sign) != std::string::npos) {
                mistakes += text + "\n";
                break;
            }
    }
    EXPECT_EQ(mistakes, "");
}

// Every picture the scene and the interface templates name is shipped and reads as one; a
// missing sprite would only draw nothing.
TEST(PlayScene, EverySpriteTheInterfaceNamesIsShipped) {
    const std::filesystem::path source(TW_TEST_SOURCE_DIR);
    std::vector<std::filesystem::path> files{source / "assets/scenes/play.json"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "assets/templates/ui"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::set<std::string> sprites;
    const std::regex named(R"re("(sprites/[^"]+)")re");
    for (const auto& file : files) {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) sprites.insert((*it)[1]);
    }
    ASSERT_FALSE(sprites.empty());
    for (const std::string& sprite : sprites) {
        Picture picture;
        std::string error;
        const std::filesystem::path shipped = std::filesystem::path(TW_TEST_BUILD_DIR) / "assets" / sprite;
        EXPECT_TRUE(ReadPicture(shipped.string(), picture, error)) << sprite << ": " << error;
        EXPECT_GT(picture.width, 0) << sprite;
    }
}

}  // namespace
}  // namespace tw::test
