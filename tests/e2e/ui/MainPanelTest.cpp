// The title screen's extra buttons through the built program: the platform screens, the
// wallet test buttons that only a developer (--dev) sees, and the play-mode buttons that
// stay hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

// The frames after the click let the extra buttons unfold before a script presses one of them. It
// holds the "ready" line, so it comes first in a script.
const std::string kOpenMore = "ready\nclick MainPanel.button_more\nframes 2\n";
// Kept in the order the first test clicks them, since the list of refused clicks is compared with
// this array element by element.
const char* const kWalletButtons[] = {"MainPanel.button_addcoin", "MainPanel.button_usecoin", "MainPanel.button_addgem"};

TEST(MainPanel, APlayerNeverSeesTheWalletTestButtons) {
    // The buttons are clicked even though they are hidden, to show that a press on them is refused
    // as well as that they are not seen.
    const RunResult r = Play(kOpenMore + "dump\nclick MainPanel.button_addcoin\nclick MainPanel.button_usecoin\n"
                                         "click MainPanel.button_addgem\nframes 1\ndump\n");
    const auto d = DumpsOf(r, 2);
    // The extra buttons must be open here, otherwise the wallet buttons would be missing merely
    // because everything is folded away.
    EXPECT_TRUE(Contains(d[0]["active"], "MainPanel.wrapper_more"));
    EXPECT_TRUE(Contains(d[0]["active"], "MainPanel.button_setting"));
    for (const char* button : kWalletButtons) EXPECT_FALSE(Contains(d[0]["active"], button)) << button;
    EXPECT_EQ(Refused(r), std::vector<std::string>(std::begin(kWalletButtons), std::end(kWalletButtons)));
    EXPECT_EQ(d[1]["wallet"], d[0]["wallet"]);
}

// +100 coins, −100 coins (only while the wallet holds 100), +100 gems, written through and
// shown on the title and the HUD at once.
TEST(MainPanel, WithDevTheWalletTestButtonsChangeTheWallet) {
    std::string script = kOpenMore + "dump\nclick MainPanel.button_addcoin\nclick MainPanel.button_addgem\nframes 1\ndump\n";
    // Starting from 500 coins, the one +100 press makes 600, six of these presses bring it to 0
    // and the seventh finds too little to take.
    for (int i = 0; i < 7; ++i) script += "click MainPanel.button_usecoin\nframes 1\n";
    script += "dump\n";
    const RunResult r = Play(script, "--seed 7 --dev");
    // The seventh −100 press also counts as accepted: the button takes the click and only the
    // balance stays as it was.
    EXPECT_TRUE(Refused(r).empty());
    const auto d = DumpsOf(r, 3);
    for (const char* button : kWalletButtons) EXPECT_TRUE(Contains(d[0]["active"], button)) << button;
    const int coin = d[0]["wallet"]["coin"], gem = d[0]["wallet"]["gem"];
    // Stops the test early if the starting wallet changes. With 700 coins, for example, seven
    // presses would leave 100 and the check for 0 below would fail for no fault of the buttons.
    ASSERT_EQ(coin, 500) << "seven −100 presses must be more than the wallet holds";
    EXPECT_EQ(d[1]["wallet"]["coin"], coin + 100);
    EXPECT_EQ(d[1]["wallet"]["gem"], gem + 100);
    EXPECT_EQ(d[1]["texts"]["MainPanel.text_coin"], std::to_string(coin + 100));
    EXPECT_EQ(d[1]["texts"]["UIManager.text_coin"], std::to_string(coin + 100));
    EXPECT_EQ(d[1]["texts"]["MainPanel.text_gem"], std::to_string(gem + 100));
    EXPECT_EQ(d[2]["wallet"]["coin"], 0) << "the last press, with nothing left, changes nothing";
    EXPECT_EQ(d[2]["texts"]["MainPanel.text_coin"], "0");
}

TEST(MainPanel, TheExtraButtonsOpenThePlatformScreensAndFoldAway) {
    // The last click relies on the extra buttons still being open after both platform screens,
    // because the same button opens and folds them.
    const RunResult r = Play(kOpenMore + "click MainPanel.button_leaderboard\nclick MainPanel.button_achievement\n"
                                         "frames 1\ndump\nclick MainPanel.button_more\nframes 1\ndump\n");
    const auto d = DumpsOf(r, 2);
    // Only the names of the calls are gathered and each is searched for anywhere in the list, so
    // other service calls and their order do not matter.
    std::vector<std::string> calls;
    for (const json& c : d[0]["service"]) calls.push_back(c["call"]);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowLeaderBoard"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowAchievement"), calls.end());
    EXPECT_FALSE(Contains(d[1]["active"], "MainPanel.wrapper_more")) << "a second press folds them away";
}

// The mode buttons are on the title: each switches the play mode at once, and the choice is kept.
TEST(MainPanel, ThePlayModeButtonsSwitchTheModeAndItIsKept) {
    // Two different modes are pressed in turn, so at least one press is a real change whichever
    // mode the game starts in.
    const RunResult r = Play("ready\nclick MainPanel.button_campaign\nframes 2\ndump\n"
                             "click MainPanel.button_infinity\nframes 2\ndump\n",
                             "--seed 7");
    const std::vector<json> d = DumpsOf(r, 2);
    for (const char* w : {"MainPanel.button_campaign", "MainPanel.button_infinity", "MainPanel.button_test"})
        EXPECT_TRUE(Contains(d[0]["active"], w)) << w;
    EXPECT_FALSE(Contains(d[0]["active"], "MainPanel.input_mapfile")) << "the map file is the test mode's alone";
    EXPECT_TRUE(Refused(r).empty());
    // The mode appears twice in a dump, by name as the one in force and by number as the stored
    // preference: 0 for campaign, 1 for infinity.
    EXPECT_EQ(d[0]["playMode"], "campaign");
    EXPECT_EQ(d[0]["prefs"]["playMode"], 0);
    // Choosing a mode does not start a run.
    EXPECT_EQ(d[0]["state"], "main");
    EXPECT_EQ(d[1]["playMode"], "infinity");
    EXPECT_EQ(d[1]["prefs"]["playMode"], 1);
}

}  // namespace
}  // namespace tw::test
