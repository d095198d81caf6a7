// The pause screen through the built program, beyond the plain pause and resume: pausing
// before the first step, resuming twice, the hidden screen taking no press, and the back
// key while paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

const std::string kReady = "ready\nclick MainPanel.button_play\nwait 0.6\n";

// The countdown hands the run over in "play" even when it was paused while still "ready".
TEST(PausePanel, APauseBeforeTheFirstStepResumesIntoPlay) {
    const RunResult r = Play(kReady + "click PausePanel.button_resume\nkey p\nframes 2\ndump\nkey p\nwait 2.2\ndump\n" +
                             "click PausePanel.button_resume\nframes 1\n");
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["state"], "pause");
    EXPECT_EQ(d[0]["timeScale"], 0.0);
    EXPECT_EQ(d[1]["state"], "play");
    EXPECT_EQ(d[1]["timeScale"], 1.0);
    EXPECT_EQ(d[1]["run"]["isStarted"], false) << "no step was taken";
    EXPECT_EQ(SoundsNamed(d[1], "pop"), 3);
    EXPECT_EQ(Refused(r), (std::vector<std::string>{"PausePanel.button_resume", "PausePanel.button_resume"}))
        << "the hidden pause screen takes no press, before and after";
}

// P during the countdown asks to resume again; the countdown already running carries on
// and hands the run back once, with one sound per count.
TEST(PausePanel, ASecondResumeDuringTheCountdownChangesNothing) {
    const RunResult r = Play(kReady + "tap step\nwait 0.5\nkey p\nframes 2\nkey p\nwait 1\nkey p\nwait 0.5\ndump\n" +
                             "wait 0.5\ndump\n");
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["state"], "pause");
    EXPECT_TRUE(Contains(d[0]["triggers"], "PausePanel.animator_pause:fadeout"));
    EXPECT_EQ(d[1]["state"], "play");
    EXPECT_EQ(SoundsNamed(d[0], "pop") + SoundsNamed(d[1], "pop"), 3);
}

TEST(PausePanel, TheBackKeyWhilePausedQuits) {
    const RunResult r = Play(kReady + "tap step\nwait 0.5\nkey p\nframes 2\nkey escape\nframes 2\ndump\n");
    EXPECT_EQ(r.WithKey("event").size(), 1u);
    EXPECT_TRUE(r.Dumps().empty()) << "the game ended before the dump";
}

}  // namespace
}  // namespace tw::test
