// The accessibility page of the settings through the built program: each switch is stored,
// shows its effect in the game at once and is still in force after a restart; the thorn
// floor about to rise shows its shape tell only while tells are on, and reduced motion cuts
// the camera to its playing view instead of zooming there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

const std::string kOpenAccess =
    "ready\nclick MainPanel.button_more\nframes 2\nclick MainPanel.button_setting\nwait 0.6\n"
    "click SettingPanel.button_access\nframes 1\n";

struct SwitchCase {
    const char* name;
    const char* button;
    const char* pref;
    const char* text;       // the switch's label once turned
    int stored;             // the preference once turned
    const char* field;      // in the dump's "access"
    json fresh, turned;     // that field before and after
};

// Numbers in the dump are floats: compare them as such.
bool Same(const json& a, const json& b) {
    return a.is_number() && b.is_number() ? std::abs(a.get<double>() - b.get<double>()) < 1e-4 : a == b;
}

class AccessSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(AccessSwitch, IsStoredAppliedAtOnceAndKeptAcrossARestart) {
    const SwitchCase& c = GetParam();
    ScratchFolder tmp;
    const RunResult first =
        RunHeadless(kOpenAccess + "dump\nclick SettingPanel." + c.button + "\nframes 1\ndump\n", tmp.path());
    ASSERT_EQ(first.status, 0);
    const auto d = DumpsOf(first, 2);
    EXPECT_TRUE(Same(d[0]["access"][c.field], c.fresh)) << c.name << ": " << d[0]["access"];
    EXPECT_TRUE(Same(d[1]["access"][c.field], c.turned)) << c.name << ": " << d[1]["access"];
    EXPECT_EQ(d[1]["prefs"][c.pref], c.stored) << c.name;
    EXPECT_EQ(d[1]["texts"][std::string("SettingPanel.") + c.text], c.name) << c.name;

    const auto again = DumpsOf(RunHeadless("ready\ndump\n", tmp.path(), "--seed 8"), 1);
    EXPECT_TRUE(Same(again[0]["access"][c.field], c.turned)) << c.name << " after a restart";
}

const SwitchCase kSwitches[] = {
    {"Hazard tells - Off", "button_tells", "useHazardTells", "text_tells", 0, "hazardTells", true, false},
    {"Motion - Reduced", "button_motion", "reducedMotion", "text_motion", 1, "reducedMotion", false, true},
    {"Text - Large", "button_textsize", "largeText", "text_textsize", 1, "textScale", 1.0, 1.3},
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Switches, AccessSwitch, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.button).substr(7); });

// The thorn section: seen from the start of a free run, its first floors are about to rise.
const std::string kThorns = "type MainPanel.input_mapfile 06_thorns\nclick MainPanel.button_test\nwait 1\n"
                            "click MainPanel.button_freeplay\nwait 1.5\ndump\n";

// Each thorn floor with its phase and whether it shows its tell.
std::vector<std::pair<double, json>> ThornTells(const json& dump) {
    std::vector<std::pair<double, json>> out;
    for (const json& b : dump["path"]["blocks"])
        if (b["trap"].is_object() && b["trap"]["type"] == "thornfloor")
            out.emplace_back(b["trap"]["cycle"]["time"].get<double>(), b["tell"]);
    return out;
}

TEST(Accessibility, AThornFloorAboutToRiseShowsItsTellWhileTellsAreOn) {
    const auto on = ThornTells(DumpsOf(Play("ready\n" + kThorns), 1)[0]);
    const auto off = ThornTells(
        DumpsOf(Play(kOpenAccess + "click SettingPanel.button_tells\nframes 1\nclick SettingPanel.button_back\n"
                                   "frames 1\nclick SettingPanel.button_back\nwait 0.6\n" + kThorns),
                1)[0]);
    ASSERT_FALSE(on.empty());
    bool warned = false;
    for (const auto& [phase, tell] : on) {
        // From the amber warning at 1.4 s of the cycle until the thorns sink at 2.9 s.
        const bool due = phase >= 1.4 && phase < 2.9;
        EXPECT_EQ(tell, json(due)) << "phase " << phase;
        warned = warned || due;
    }
    EXPECT_TRUE(warned) << "a floor about to rise is in view";
    for (const auto& [phase, tell] : off) EXPECT_EQ(tell, json(false)) << "phase " << phase;
}

TEST(Accessibility, ReducedMotionCutsTheCameraToItsPlayingViewInsteadOfZooming) {
    const std::string play = "click MainPanel.button_play\nframes 3\ndump\nwait 1\ndump\n";
    const auto full = DumpsOf(Play("ready\n" + play), 2);
    const auto reduced = DumpsOf(Play(kOpenAccess + "click SettingPanel.button_motion\nframes 1\n"
                                      "click SettingPanel.button_back\nframes 1\nclick SettingPanel.button_back\nwait 0.6\n" +
                                      play),
                                 2);
    const double playing = full[1]["view"]["cameraSize"].get<double>();
    EXPECT_LT(full[0]["view"]["cameraSize"].get<double>(), playing) << "full motion zooms out over half a second";
    EXPECT_DOUBLE_EQ(reduced[0]["view"]["cameraSize"].get<double>(), playing) << "reduced motion cuts";
    EXPECT_DOUBLE_EQ(reduced[1]["view"]["cameraSize"].get<double>(), playing);
}

}  // namespace
}  // namespace tw::test
