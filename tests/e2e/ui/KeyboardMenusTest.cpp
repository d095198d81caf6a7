// Every screen worked with the keys alone, through the built program: the arrows move a
// visible focus by the widgets' places, Enter / Space / A press it as a click would, Escape
// and B go back, a pointer press hides it, and during a run the arrows stay the run's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

// A headless game driven line by line, so the focus can be walked to a widget by looking.
class KeyboardSession {
public:
    explicit KeyboardSession(const std::string& args = "--seed 7")
        : game_("exec '" + std::string(TW_TEST_BINARY) + "' --headless " + args + " --data-dir '" +
                    (tmp_.path() / "d").string() + "'",
                tmp_.path() / "err.txt") {}

    json Do(const std::string& lines) {
        std::string line;
        for (char c : lines + "\n") {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (!line.empty()) game_.Send(line);
            line.clear();
        }
        return game_.Dump().value_or(json());
    }
    // Presses arrows in a fixed pseudo-random order until the focus is on the widget; the dump there.
    json WalkTo(const std::string& widget, const std::string& device = "key") {
        static const char* const ways[] = {"up", "down", "left", "right"};
        json d = Do("frames 1");
        unsigned seed = 12345;
        for (int step = 0; step < 200 && d["focus"] != widget; ++step) {
            seed = seed * 1103515245u + 12345u;
            d = Do(device + " " + ways[(seed >> 16) % 4] + "\nframes 1");
        }
        EXPECT_EQ(d["focus"], widget) << "the arrows never reached it";
        return d;
    }
    // Walks to the widget and presses it with Enter (or the pad's A).
    json Press(const std::string& widget, const std::string& device = "key", float wait = 0.7f) {
        WalkTo(widget, device);
        return Do(device + (device == "key" ? " enter" : " a") + "\nwait " + std::to_string(wait));
    }
    int Finish() { return game_.Finish(); }

private:
    ScratchFolder tmp_;
    RunnerSession game_;
};

TEST(KeyboardMenus, TheFirstKeyShowsTheFocusOnTheMainActionAndArrowsMoveIt) {
    KeyboardSession s;
    EXPECT_TRUE(s.Do("ready")["focus"].is_null()) << "no focus until a key asks for one";
    const json shown = s.Do("key down\nframes 1");
    EXPECT_EQ(shown["focus"], "MainPanel.button_play");
    EXPECT_EQ(shown["state"], "main") << "the first key only shows it";
    EXPECT_EQ(s.Do("key down\nframes 1")["focus"], "MainPanel.button_freeplay");
    EXPECT_EQ(s.Do("key up\nframes 1")["focus"], "MainPanel.button_play");
    // A pointer press anywhere hides it; the next key brings it back where it was.
    EXPECT_TRUE(s.Do("pointer down 395 700\nframes 1\npointer up 395 700\nframes 1")["focus"].is_null());
    EXPECT_EQ(s.Do("key left\nframes 1")["focus"], "MainPanel.button_play");
    EXPECT_EQ(s.Finish(), 0);
}

TEST(KeyboardMenus, EnterPlaysAndTheArrowsAreTheRunsThen) {
    KeyboardSession s;
    s.Do("ready\nkey space\nframes 1");
    const json ready = s.Do("key enter\nwait 0.7");
    EXPECT_EQ(ready["state"], "ready");
    EXPECT_TRUE(ready["focus"].is_null()) << "a run shows no focus";
    EXPECT_EQ(ready["wallet"]["ticket"], 9) << "PLAY took its ticket, as its click does";
    const json stepped = s.Do("key right\nwait 1");
    EXPECT_EQ(stepped["champion"]["origin"], json::array({1, 0}));
    EXPECT_TRUE(stepped["focus"].is_null());
    // Paused, the pause screen has the keys: the focus comes back on its resume button.
    const json paused = s.Do("key p\nframes 2");
    EXPECT_EQ(paused["state"], "pause");
    EXPECT_EQ(paused["focus"], "PausePanel.button_resume");
    EXPECT_EQ(s.Do("key enter\nwait 3.3")["state"], "play") << "after the countdown";
    EXPECT_EQ(s.Finish(), 0);
}

// Each screen opened and worked from the title with the keys (or the pad) alone.
struct PanelCase {
    const char* name;
    std::vector<const char*> path;  // pressed one after another from the title
    const char* device;
    const char* state;  // the state the last press leads to
    const char* focus;  // where the focus lands there
    float wait;         // after the last press
};

class KeyboardPanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(KeyboardPanel, OpensAndGoesBack) {
    const PanelCase& c = GetParam();
    KeyboardSession s("--seed 7 --dev");
    s.Do("ready\nclick MainPanel.button_addcoin\nclick MainPanel.button_addcoin\nclick MainPanel.button_addgem\nframes 1");
    json d;
    for (const char* widget : c.path) d = s.Press(widget, c.device, widget == c.path.back() ? c.wait : 0.7f);
    EXPECT_EQ(d["state"], c.state);
    EXPECT_EQ(d["focus"], c.focus) << "the focus follows to the screen in front";
    const json back = s.Do(std::string(c.device) + (std::string(c.device) == "key" ? " escape" : " b") + "\nwait 0.7");
    EXPECT_NE(back["state"], "quit");
    EXPECT_EQ(s.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    KeyboardMenus, KeyboardPanel,
    ::testing::Values(
        PanelCase{"Champions", {"MainPanel.button_champion"}, "key", "champion", "stage", 0.7f},
        PanelCase{"Gacha", {"MainPanel.button_gotcha"}, "pad", "gacha", "GotchaPanel.button_gacha", 0.7f},
        PanelCase{"Settings", {"MainPanel.button_more", "MainPanel.button_setting"}, "key", "setting",
                  "SettingPanel.button_uisize", 0.7f},
        PanelCase{"Obtain", {"MainPanel.button_gotcha", "GotchaPanel.button_gacha"}, "key", "obtain",
                  "ObtainPanel.button_play", 5.0f}),
    [](const ::testing::TestParamInfo<PanelCase>& p) { return std::string(p.param.name); });

TEST(KeyboardMenus, TheChampionRowBrowsesWithLeftAndRight) {
    KeyboardSession s;
    s.Do("ready");
    s.Press("MainPanel.button_champion");
    const json before = s.WalkTo("stage");
    const json after = s.Do("key right\nwait 0.3");
    EXPECT_EQ(after["focus"], "stage") << "the row keeps the focus";
    EXPECT_EQ(after["championPanel"]["currentChampionIndex"].get<int>(),
              before["championPanel"]["currentChampionIndex"].get<int>() + 1);
    EXPECT_EQ(s.Finish(), 0);
}

TEST(KeyboardMenus, ASwitchPressedWithTheKeysIsStoredAsItsClick) {
    KeyboardSession s;
    s.Do("ready");
    s.Press("MainPanel.button_more", "key", 0.1f);
    s.Press("MainPanel.button_setting");
    const std::string before = s.WalkTo("SettingPanel.button_sound")["texts"]["SettingPanel.text_sound"];
    const json d = s.Do("key space\nframes 2");
    EXPECT_NE(d["texts"]["SettingPanel.text_sound"], before) << "Space turned the switch";
    EXPECT_EQ(SoundsNamed(d, "tone"), 1) << "with its click";
    // Back on the title, whose extra buttons folded away, the focus is on their toggle.
    const json back = s.Do("key escape\nwait 0.7");
    EXPECT_EQ(back["state"], "main");
    EXPECT_EQ(back["focus"], "MainPanel.button_more");
    EXPECT_EQ(s.Finish(), 0);
}

TEST(KeyboardMenus, AWaitingRebindingTakesTheArrowForItself) {
    KeyboardSession s;
    s.Do("ready");
    s.Press("MainPanel.button_more", "key", 0.1f);
    s.Press("MainPanel.button_setting");
    s.Press("SettingPanel.button_controls", "key", 0.1f);
    const json waiting = s.Press("SettingPanel.button_bind_key[1]", "key", 0.1f);
    EXPECT_EQ(waiting["texts"]["SettingPanel.text_bind_key[1]"], "...");
    const json bound = s.Do("key up\nframes 2");
    EXPECT_EQ(bound["texts"]["SettingPanel.text_bind_key[1]"], "Up");
    EXPECT_EQ(bound["focus"], "SettingPanel.button_bind_key[1]") << "the bound key did not move the focus";
    EXPECT_EQ(s.Finish(), 0);
}

// The game service's screens and the advert lie over everything: their back press (B too)
// closes them and goes no further, so the title does not quit under them.
TEST(KeyboardMenus, BClosesTheLeaderboardWithoutQuitting) {
    KeyboardSession s;
    s.Do("ready");
    s.Press("MainPanel.button_more", "pad", 0.1f);
    const json open = s.Press("MainPanel.button_leaderboard", "pad");
    EXPECT_EQ(open["focus"], "LeaderboardPanel.button_back");
    const json closed = s.Do("pad b\nwait 0.7");
    EXPECT_EQ(closed["state"], "main");
    EXPECT_FALSE(Contains(closed["log"], "BACK!"));
    EXPECT_EQ(s.Finish(), 0);
}

TEST(KeyboardMenus, TheAdvertsSkipAndTheGameOverAreWorkedWithTheKeys) {
    KeyboardSession s;
    s.Do("ready\nads house");
    s.Press("MainPanel.button_play", "key", 0.7f);
    // Standing still on a crumbling path ends the run.
    const json over = s.Do("key right\nwait 8\nkey down\nframes 1");
    ASSERT_EQ(over["state"], "gameover");
    EXPECT_FALSE(over["focus"].is_null());
    s.Press("GameOverPanel.button_continuewithad", "key", 2.5f);
    const json shown = s.WalkTo("HouseAdvertPanel.button_skip");
    EXPECT_EQ(shown["focus"], "HouseAdvertPanel.button_skip") << "the advert in front has the focus";
    const json skipped = s.Do("key enter\nwait 0.2");
    ASSERT_FALSE(skipped["adverts"].empty());
    EXPECT_EQ(skipped["adverts"].back()["result"], "skipped");
    EXPECT_EQ(s.Finish(), 0);
}

}  // namespace
}  // namespace tw::test
