// The controls page of the settings through the built program: a rebinding takes effect at
// once and after a restart, a clash or a key the game keeps is refused with a message, a reset
// brings the defaults back, and the left-handed swap still applies on top.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

// Begins with "ready", so it can only open a script, and ends in a newline like the other pieces,
// so they join by plain concatenation. It leaves the game on the controls page.
const std::string kOpenControls =
    "ready\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_setting\nwait 0.6\n"
    "click SettingPanel.button_controls\nframes 1\n";
// Two presses, because the first only goes from the controls page to the settings page and the
// second closes the settings.
const std::string kLeave = "click SettingPanel.button_back\nframes 1\nclick SettingPanel.button_back\nwait 0.6\n";
// Expects the title in front, so after the controls page it must follow kLeave.
const std::string kPlay = "click MainPanel.button_play\nwait 0.6\n";

// Offers one input to a row: the click makes the row wait, and the frame between lets it do so
// before the press arrives. `press` is a whole script line, such as "key q" or "pad y". The
// controls page stays open, so a dump right after it can read the row and the message.
std::string Bind(const std::string& row, const std::string& press) {
    return "click SettingPanel." + row + "\nframes 1\n" + press + "\nframes 1\n";
}

// Both launches share one data folder, which is how the binding reaches the second.
TEST(ControlsPage, ARebindingWorksAtOnceAndAfterARestart) {
    ScratchFolder tmp;
    // The old key is tried before the new one, so the champion's origin tells them apart: still
    // [0, 0] after the right arrow, then [1, 0] after Q.
    const RunResult first = RunHeadless(kOpenControls + Bind("button_bind_key[0]", "key q") + "dump\n" + kLeave + kPlay +
                                            "key right\nwait 1\ndump\nkey q\nwait 1\ndump\n",
                                        tmp.path(), "--seed 7");
    const auto d = DumpsOf(first, 3);
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_bind_key[0]"], "Q");
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_controls_message"], "Step changed");
    EXPECT_EQ(d[0]["prefs"]["bindKey_step"], "q");
    EXPECT_EQ(d[1]["champion"]["origin"], json::array({0, 0})) << "the old key steps no more";
    EXPECT_EQ(d[2]["champion"]["origin"], json::array({1, 0}));

    // Goes straight into a run without opening the controls page, so the stored key has to be in
    // force without it.
    const RunResult second = RunHeadless("ready\n" + kPlay + "key q\nwait 1\ndump\n", tmp.path(), "--seed 8");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(DumpsOf(second, 1)[0]["champion"]["origin"], json::array({1, 0})) << "kept across launches";
}

// Row 1 is jump, so the new button must move the champion two blocks, to [2, 0], after X has moved
// it none.
TEST(ControlsPage, APadRebindingWorksInTheRun) {
    const auto d = DumpsOf(Play(kOpenControls + Bind("button_bind_pad[1]", "pad y") + kLeave + kPlay +
                                "pad x\nwait 1\ndump\npad y\nwait 1\ndump\n"),
                           2);
    EXPECT_EQ(d[0]["champion"]["origin"], json::array({0, 0}));
    EXPECT_EQ(d[1]["champion"]["origin"], json::array({2, 0})) << "Y jumps now";
}

struct RefusedCase {
    const char* name;
    // Must start with "button_": the test cuts that prefix off to find the row's label.
    const char* row;
    const char* press;
    const char* message;
    const char* kept;  // the row's text after the refusal
};

class ControlsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ControlsRefused, KeepsTheBindingAndSaysWhy) {
    const RefusedCase& c = GetParam();
    // Skips the seven characters of "button_" by moving the pointer, so "button_bind_key[0]" gives
    // "SettingPanel.text_bind_key[0]".
    const std::string text = std::string("SettingPanel.text_") + (c.row + std::string("button_").size());
    const auto d = DumpsOf(Play(kOpenControls + Bind(c.row, c.press) + "dump\n"), 1);
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_controls_message"], c.message);
    EXPECT_EQ(d[0]["texts"][text], c.kept);
    EXPECT_EQ(d[0]["state"], "setting");
    // rfind from position 0 returns 0 only for a key that starts with "bind", so "bindKey_step"
    // would fail here while "uiSize" passes.
    for (const auto& [key, value] : d[0]["prefs"].items()) EXPECT_NE(key.rfind("bind", 0), 0u) << key << " was stored";
}

// Nothing is bound beforehand, so the last value of each case is the row's default. The message
// differs by reason: "already used for" names the action that holds the input, "kept for" an input
// the game reserves.
INSTANTIATE_TEST_SUITE_P(
    ControlsPage, ControlsRefused,
    ::testing::Values(RefusedCase{"AnotherActionsKey", "button_bind_key[0]", "key left", "Left is already used for Jump", "Right"},
                      RefusedCase{"AKeptKey", "button_bind_key[2]", "key enter", "Enter is kept for the menus", "P"},
                      // The back key itself, pressed while waiting, is the key offered, not a way out.
                      RefusedCase{"TheBackKey", "button_bind_key[1]", "key escape", "Esc is already used for Back", "Left"},
                      RefusedCase{"AnotherActionsButton", "button_bind_pad[0]", "pad x", "X is already used for Jump", "A"},
                      RefusedCase{"AShoulder", "button_bind_pad[0]", "pad lb", "LB is kept for Jump", "A"},
                      RefusedCase{"TheBButton", "button_bind_pad[2]", "pad b", "B is already used for Back", "Start"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// One key and one pad button are changed on different rows, so a reset that covered only one
// device or one row would show.
TEST(ControlsPage, ResetBringsTheDefaultsBack) {
    const auto d = DumpsOf(Play(kOpenControls + Bind("button_bind_key[0]", "key q") + Bind("button_bind_pad[3]", "pad y") +
                                "click SettingPanel.button_controls_reset\nframes 1\ndump\n" + kLeave + kPlay +
                                "key right\nwait 1\ndump\n"),
                           2);
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_bind_key[0]"], "Right");
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_bind_pad[3]"], "B");
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_controls_message"], "Controls reset");
    // The reset removes the stored entry instead of writing the default into it.
    EXPECT_FALSE(d[0]["prefs"].contains("bindKey_step"));
    EXPECT_EQ(d[1]["champion"]["origin"], json::array({1, 0}));
}

// Bound to Z, jump steps for a left-handed player, as the left arrow did.
TEST(ControlsPage, TheLeftHandedSwapAppliesOnTop) {
    // kLeave does not fit here, because the hand switch is on the settings page between its two
    // back presses.
    const auto d = DumpsOf(Play(kOpenControls + Bind("button_bind_key[1]", "key z") +
                                "click SettingPanel.button_back\nframes 1\nclick SettingPanel.button_control\nframes 1\n"
                                "click SettingPanel.button_back\nwait 0.6\n" + kPlay + "key z\nwait 1\ndump\n"),
                           1);
    // Without the swap Z would jump and land on [2, 0].
    EXPECT_EQ(d[0]["champion"]["origin"], json::array({1, 0}));
}

// Clicking the row again stops waiting; the back key then leaves the page as usual.
TEST(ControlsPage, ClickingAgainCancelsAndTheBackKeyLeavesThePage) {
    // Escape comes after the second click on purpose: on a row still waiting it would be taken as
    // the offered key, as in the TheBackKey case.
    const auto d = DumpsOf(Play(kOpenControls + "click SettingPanel.button_bind_key[0]\nframes 1\n"
                                "click SettingPanel.button_bind_key[0]\nframes 1\nkey escape\nframes 1\ndump\n"),
                           1);
    // The default is back in place of the "..." a waiting row shows, and Escape was not bound.
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_bind_key[0]"], "Right");
    // Escape goes back one level only: the settings page is in front again and the state is still
    // "setting".
    EXPECT_TRUE(Contains(d[0]["active"], "SettingPanel.panel_root"));
    EXPECT_FALSE(Contains(d[0]["active"], "SettingPanel.panel_controls"));
    EXPECT_EQ(d[0]["state"], "setting");
}

}  // namespace
}  // namespace tw::test
