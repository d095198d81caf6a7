// The play scene as a player meets it, through the built program: the title screen, a run
// from the first step to a fall, the game-over screen, continuing, restarting, pausing and
// the menu panels. The scene's content decides most of this (which widgets are in reach,
// which animation clips call back into the game), so the scripts press what a player would
// press and read what the dump shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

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
                             "wait 0.6\ndump\nclick GachaPanel.button_back\nwait 0.6\ndump\n");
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
                                           MenuCase{"button_gotcha", false, "GachaPanel", "gacha"},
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
