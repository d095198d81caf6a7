// The settings screen through the built program: each switch shows its new value, stores
// its preference and changes what the player sees at once, and keeps doing so after a
// restart; the version label's fifth taps toggle the log console; the links, the coupon
// field, the credits page and the way back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

// The title, its extra buttons, then the settings screen.
const std::string kOpenFromTitle =
    "ready\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_setting\nwait 0.6\n";

double Width(const json& dump, const std::string& widget) { return dump["rects"][widget][2].get<double>(); }
double Bottom(const json& dump, const std::string& widget) { return dump["rects"][widget][1].get<double>(); }
double Left(const json& dump, const std::string& widget) { return dump["rects"][widget][0].get<double>(); }

struct SwitchCase {
    const char* name;
    const char* button;
    const char* text;
    const char* shownBefore;
    const char* shownAfter;
    const char* pref;
    int stored;
    // What the player sees change, from the dump before the click to one after it.
    std::function<void(const json& before, const json& after)> seen;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

const SwitchCase kSwitches[] = {
    {"UISize", "button_uisize", "text_uisize", "UI - Small", "UI - Medium", "uiSize", 1,
     [](const json& before, const json& after) {
         // A wider reference makes every screen's widgets smaller on the same window.
         EXPECT_NEAR(Width(after, "MainPanel.button_play"), Width(before, "MainPanel.button_play") * 790.0 / 963.0, 2.0);
         EXPECT_NEAR(Width(after, "PausePanel.button_pause"), Width(before, "PausePanel.button_pause") * 790.0 / 963.0, 2.0);
         // Changed inside the settings screen, the main camera takes the new size's playing zoom.
         EXPECT_FLOAT_EQ(before["view"]["cameraSize"].get<float>(), 5.8f);
         EXPECT_FLOAT_EQ(after["view"]["cameraSize"].get<float>(), 9.6f);
     }},
    {"Sound", "button_sound", "text_sound", "Sound - On", "Sound - Off", "useSound", 0,
     [](const json&, const json& after) {
         EXPECT_EQ(after["prefs"]["sfx_state"], 0) << "the mixer's own switch follows";
         bool clicked = false;
         for (const json& s : after["sounds"])
             if (s["name"] == "tone") {
                 clicked = true;
                 EXPECT_EQ(s["played"], false) << "the next button click is silent";
             }
         EXPECT_TRUE(clicked);
     }},
    {"Effects", "button_effect", "text_effect", "Effects - On", "Effects - Off", "useEffect", 0,
     [](const json& before, const json& after) {
         EXPECT_EQ(before["view"]["shadows"], true);
         EXPECT_EQ(after["view"]["shadows"], false);
         EXPECT_TRUE(Contains(before["active"], "SettingPanel.effect_spacecube"));
         EXPECT_FALSE(Contains(after["active"], "SettingPanel.effect_spacecube")) << "the background particles go";
     }},
    {"Padding", "button_padding", "text_padding", "Padding - Off", "Padding - On", "usePadding", 1,
     [](const json& before, const json& after) {
         // One canvas unit is one pixel on the 790-wide headless screen at the small UI size.
         EXPECT_NEAR(Bottom(after, "UIManager.button_step") - Bottom(before, "UIManager.button_step"), 50.0, 1.0);
         EXPECT_NEAR(Bottom(before, "MainPanel.text_bestscore") - Bottom(after, "MainPanel.text_bestscore"), 50.0, 1.0);
         EXPECT_NEAR(Bottom(before, "MainPanel.button_more") - Bottom(after, "MainPanel.button_more"), 50.0, 1.0);
         EXPECT_NEAR(Bottom(after, "MainPanel.button_play") - Bottom(before, "MainPanel.button_play"), 50.0, 1.0);
         EXPECT_NEAR(after["rects"]["SettingPanel.play_control_transparent"][3].get<double>(), 570.0, 1.0);
     }},
    {"ControlHand", "button_control", "text_control", "JUMP | STEP", "STEP | JUMP", "rightHander", 0,
     [](const json& before, const json& after) {
         EXPECT_LT(Left(before, "UIManager.button_jump"), Left(before, "UIManager.button_step"));
         EXPECT_GT(Left(after, "UIManager.button_jump"), Left(after, "UIManager.button_step"));
     }},
    // What adverts off does to the offers is shown by the services' own tests.
    {"Adverts", "button_adverts", "text_adverts", "Adverts - On", "Adverts - Off", "useAdverts", 0,
     [](const json&, const json&) {}},
};

class SettingSwitch : public ::testing::TestWithParam<SwitchCase> {};

// The effect is checked after the switch and again after a restart of the game on the same
// data, where the settings screen's set-up applies the stored value by itself.
TEST_P(SettingSwitch, ShowsStoresAndAppliesTheNewValueAtOnceAndAtTheNextStart) {
    const SwitchCase& c = GetParam();
    const std::string text = std::string("SettingPanel.") + c.text;
    ScratchFolder tmp;
    const RunResult first = RunHeadless(kOpenFromTitle + "dump\nclick SettingPanel." + c.button +
                                            "\nframes 2\nclick SettingPanel.button_credit\nframes 2\ndump\n",
                                        tmp.path());
    ASSERT_EQ(first.status, 0);
    EXPECT_TRUE(Refused(first).empty());
    const auto d = DumpsOf(first, 2);
    EXPECT_EQ(d[0]["texts"][text], c.shownBefore);
    EXPECT_EQ(d[1]["texts"][text], c.shownAfter);
    EXPECT_EQ(d[1]["prefs"][c.pref], c.stored);
    c.seen(d[0], d[1]);

    const RunResult second = RunHeadless(kOpenFromTitle + "click SettingPanel.button_credit\nframes 2\ndump\n", tmp.path());
    ASSERT_EQ(second.status, 0);
    const json again = DumpsOf(second, 1)[0];
    EXPECT_EQ(again["texts"][text], c.shownAfter);
    EXPECT_EQ(again["prefs"][c.pref], c.stored);
    if (std::string(c.name) != "UISize") c.seen(d[0], again);  // the zoom differs: set up on the title
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingSwitch, ::testing::ValuesIn(kSwitches),
                         [](const ::testing::TestParamInfo<SwitchCase>& param) { return std::string(param.param.name); });

// Around the cycle from the largest size: the control area is 520 units high at the small
// size (570 with padding) and 620 at the others, and a wider canvas shows it smaller.
TEST(SettingPanel, TheUISizeGoesRoundTheCycleAndSizesTheControlArea) {
    const RunResult r =
        Play(kOpenFromTitle + "click SettingPanel.button_uisize\nframes 1\nclick SettingPanel.button_uisize\nframes 1\n"
                              "dump\nclick SettingPanel.button_uisize\nframes 1\ndump\nclick SettingPanel.button_padding\n"
                              "frames 1\ndump\n");
    const auto d = DumpsOf(r, 3);
    const std::string area = "SettingPanel.play_control_transparent";
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_uisize"], "UI - Large");
    EXPECT_NEAR(d[0]["rects"][area][3].get<double>(), 620.0 * 790.0 / 1136.0, 1.0);
    EXPECT_FLOAT_EQ(d[0]["view"]["cameraSize"].get<float>(), 10.6f);
    EXPECT_EQ(d[1]["texts"]["SettingPanel.text_uisize"], "UI - Small");
    EXPECT_EQ(d[1]["prefs"]["uiSize"], 0);
    EXPECT_NEAR(d[1]["rects"][area][3].get<double>(), 520.0, 1.0);
    EXPECT_NEAR(d[2]["rects"][area][3].get<double>(), 570.0, 1.0);
}

// The arrow keys follow the buttons: left-handed, the right arrow jumps.
TEST(SettingPanel, TheControlHandAlsoSwapsTheArrowKeys) {
    const RunResult moved = Play(kOpenFromTitle +
                                 "click SettingPanel.button_control\nframes 1\nclick SettingPanel.button_back\nwait 0.6\n"
                                 "click MainPanel.button_play\nwait 0.6\nkey right\nwait 1\ndump\n");
    EXPECT_EQ(DumpsOf(moved, 1)[0]["champion"]["origin"], json::parse("[2, 0]")) << "a jump lands two blocks on";
}

TEST(SettingPanel, EveryFifthTapOnTheVersionTogglesTheLogConsole) {
    std::string script = kOpenFromTitle;
    for (int tap = 1; tap <= 10; ++tap) {
        script += "click SettingPanel.button_version\nframes 1\n";
        if (tap == 4 || tap == 5 || tap == 9 || tap == 10) script += "dump\n";
    }
    const auto d = DumpsOf(Play(script), 4);
    EXPECT_EQ(d[0]["texts"]["SettingPanel.text_version"].get<std::string>().rfind("Version ", 0), 0u);
    const std::string console = "LogConsole.text_lines";
    EXPECT_FALSE(Contains(d[0]["active"], console)) << "four taps do nothing";
    EXPECT_TRUE(Contains(d[1]["active"], console)) << "the fifth shows it";
    EXPECT_TRUE(Contains(d[2]["active"], console));
    EXPECT_FALSE(Contains(d[3]["active"], console)) << "the tenth hides it";
}

// Contact writes a mail; terms and privacy open the same policy page; only mail and secure
// web addresses leave the game.
TEST(SettingPanel, TheLinksOpenTheAppsAddresses) {
    const json d = DumpsOf(Play(kOpenFromTitle + "click SettingPanel.button_contact\nclick SettingPanel.button_termofservice\n"
                                                 "click SettingPanel.button_privacypolicy\nframes 1\ndump\n"),
                           1)[0];
    ASSERT_EQ(d["urls"].size(), 3u);
    EXPECT_EQ(d["urls"][0].get<std::string>().rfind("mailto:", 0), 0u);
    EXPECT_GT(d["urls"][0].get<std::string>().size(), std::string("mailto:").size());
    EXPECT_EQ(d["urls"][1].get<std::string>().rfind("https://", 0), 0u);
    EXPECT_EQ(d["urls"][1], d["urls"][2]);
}

TEST(SettingPanel, ACouponCodeIsOnlyWrittenToTheLog) {
    const auto d = DumpsOf(Play(kOpenFromTitle + "dump\ntype SettingPanel.input_coupon SPRING 24\nframes 1\ndump\n"), 2);
    EXPECT_TRUE(Contains(d[1]["log"], "code: SPRING 24"));
    EXPECT_EQ(d[1]["wallet"], d[0]["wallet"]);
    EXPECT_EQ(d[1]["owned"], d[0]["owned"]);
    EXPECT_EQ(d[1]["state"], "setting");
}

// The sizes and the padding reach into the other screens' regions; those the play scene
// leaves empty are named once, as the scene loads, rather than quietly skipped.
TEST(SettingPanel, TheRegionsTheSceneLeavesEmptyAreNamedAtLoad) {
    const auto d = DumpsOf(Play("ready\ndump\n"), 1);
    EXPECT_TRUE(Contains(d[0]["log"],
                         "SettingPanel: nothing wires champion_preview, camera_champion, gameover_container, "
                         "gameover_continue, gameover_menu, container_champion, container_gotcha"))
        << d[0]["log"].dump();
}

struct BackCase {
    const char* name;
    const char* back;     // the back button or the back key
    const char* opening;  // up to the open settings screen
    const char* returnsTo;
    std::vector<const char*> returnTriggers;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

const std::string kFall = "ready\nclick MainPanel.button_play\nwait 0.6\ntap step\nwait 0.5\nwait 6\n";
// ...then "No thanks" waves the continue card away and the menu's settings button opens it.
const std::string kOpenFromGameOver =
    kFall + "click GameOverPanel.button_endgame\nwait 0.6\nclick GameOverPanel.button_setting\nwait 0.6\n";

class SettingBack : public ::testing::TestWithParam<BackCase> {};

// Back on the credits page goes to the settings page; back again closes the screen and
// returns where it was opened from, with the title's extra buttons folded away.
TEST_P(SettingBack, FromTheCreditsBackToTheSettingsThenToWhereItWasOpened) {
    const BackCase& c = GetParam();
    const RunResult r = Play(std::string(c.opening) + "click SettingPanel.button_credit\nframes 2\ndump\n" + c.back +
                             "\nframes 2\ndump\n" + c.back + "\nwait 0.6\ndump\n");
    EXPECT_EQ(r.WithKey("event").size(), 0u) << "nothing quits";
    const auto d = DumpsOf(r, 3);
    EXPECT_EQ(d[0]["state"], "setting");
    EXPECT_TRUE(Contains(d[0]["active"], "SettingPanel.panel_credit"));
    EXPECT_FALSE(Contains(d[0]["active"], "SettingPanel.panel_root"));
    EXPECT_EQ(d[1]["state"], "setting");
    EXPECT_TRUE(Contains(d[1]["active"], "SettingPanel.panel_root"));
    EXPECT_FALSE(Contains(d[1]["active"], "SettingPanel.panel_credit"));
    EXPECT_EQ(d[2]["state"], c.returnsTo);
    EXPECT_TRUE(Contains(d[2]["triggers"], "SettingPanel:fadeout"));
    for (const char* t : c.returnTriggers) EXPECT_TRUE(Contains(d[2]["triggers"], t)) << t;
    EXPECT_FALSE(Contains(d[2]["active"], "MainPanel.wrapper_more"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SettingBack,
    ::testing::Values(BackCase{"ButtonFromTheTitle", "click SettingPanel.button_back", kOpenFromTitle.c_str(), "main",
                               {"MainPanel:fastin"}},
                      BackCase{"KeyFromTheTitle", "key escape", kOpenFromTitle.c_str(), "main", {"MainPanel:fastin"}},
                      BackCase{"KeyFromTheGameOver", "key escape", kOpenFromGameOver.c_str(), "gameover",
                               {"GameOverPanel.animator_menu:slidein", "GameOverPanel.animator_labels:slidein",
                                "UIManager.animator_toppanel:slidein"}}),
    [](const ::testing::TestParamInfo<BackCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tw::test
