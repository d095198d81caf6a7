// A game controller through the built program: the face buttons and shoulders step and jump
// on the sides of the on-screen buttons (swapped for a left hand), Start pauses and resumes,
// B and Back are the back key, and a pad pulled out mid-run holds the run.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

const std::string kReady = "ready\nclick MainPanel.button_play\nwait 0.6\n";
const std::string kLeftHanded =
    "ready\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_setting\nwait 0.6\n"
    "click SettingPanel.button_control\nframes 1\n"
    "click SettingPanel.button_back\nwait 0.6\nclick MainPanel.button_play\nwait 0.6\n";

struct ActionCase {
    const char* name;
    const char* start;
    const char* button;
    int blocks;  // how far the first action carries the champion
};

class PadAction : public ::testing::TestWithParam<ActionCase> {};

TEST_P(PadAction, MovesTheChampion) {
    const ActionCase& c = GetParam();
    const auto d = DumpsOf(Play(std::string(c.start) + "pad " + c.button + "\nwait 1\ndump\n"), 1);
    EXPECT_EQ(d[0]["champion"]["origin"], json::array({c.blocks, 0}));
    EXPECT_EQ(d[0]["state"], "play");
}

INSTANTIATE_TEST_SUITE_P(Gamepad, PadAction,
                         ::testing::Values(ActionCase{"SouthSteps", kReady.c_str(), "a", 1},
                                           ActionCase{"RightShoulderSteps", kReady.c_str(), "rb", 1},
                                           ActionCase{"WestJumps", kReady.c_str(), "x", 2},
                                           ActionCase{"LeftShoulderJumps", kReady.c_str(), "lb", 2},
                                           ActionCase{"LeftHandedSouthJumps", kLeftHanded.c_str(), "a", 2},
                                           ActionCase{"LeftHandedWestSteps", kLeftHanded.c_str(), "x", 1}),
                         [](const ::testing::TestParamInfo<ActionCase>& param) { return std::string(param.param.name); });

TEST(Gamepad, ButtonsDoNothingOnTheTitle) {
    const auto d = DumpsOf(Play("ready\npad a\npad start\nframes 2\ndump\n"), 1);
    EXPECT_EQ(d[0]["state"], "main");
    EXPECT_EQ(d[0]["champion"]["origin"], json::array({0, 0}));
}

TEST(Gamepad, StartPausesAndResumes) {
    const auto d = DumpsOf(Play(kReady + "pad a\nwait 0.5\npad start\nframes 2\ndump\npad start\nwait 3\ndump\n"), 2);
    EXPECT_EQ(d[0]["state"], "pause");
    EXPECT_EQ(d[1]["state"], "play");
}

// Unplugged mid-run the run holds; unplugged on the title nothing happens.
TEST(Gamepad, UnpluggingDuringARunPausesIt) {
    const auto d = DumpsOf(Play("ready\npad plug\npad unplug\nframes 2\ndump\nclick MainPanel.button_play\nwait 0.6\n"
                                "pad plug\npad a\nwait 0.5\npad unplug\nframes 2\ndump\n"),
                           2);
    EXPECT_EQ(d[0]["state"], "main");
    EXPECT_EQ(d[1]["state"], "pause");
    EXPECT_EQ(d[1]["timeScale"], 0.0);
}

class PadBack : public ::testing::TestWithParam<const char*> {};

// B and Back leave the settings for the title, as the Escape key does.
TEST_P(PadBack, LeavesTheSettings) {
    const std::string script = std::string("ready\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_setting\nwait 0.6\n") +
                               "dump\npad " + GetParam() +
                               "\nwait 0.6\ndump\n";
    const RunResult r = Play(script);
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["state"], "setting");
    EXPECT_EQ(d[1]["state"], "main");
    EXPECT_TRUE(Contains(d[1]["log"], "BACK!"));
}

INSTANTIATE_TEST_SUITE_P(Gamepad, PadBack, ::testing::Values("b", "back"));

TEST(Gamepad, AnUnknownButtonIsAScriptError) {
    ScratchFolder tmp;
    const RunResult r = RunHeadless("ready\npad z\n", tmp.path(), "--seed 7");
    ASSERT_EQ(r.WithKey("error").size(), 1u);
    EXPECT_EQ(r.WithKey("error")[0]["error"], "unknown pad button 'z'");
    EXPECT_NE(r.status, 0);
}

}  // namespace
}  // namespace tw::test
