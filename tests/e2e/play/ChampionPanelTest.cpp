// The champion roster and the obtain card through the built program: opening on the last
// champion played, swiping the row and its snapping, the hidden champions, buying with and
// without enough gems, choosing a champion (and the world's theme with it), the random choice,
// the share picture, and the back key in each of these screens. The headless screen is 790
// pixels wide and the row scrolls five champions per screen width, so 158 pixels of drag
// move it by one champion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

constexpr int kSlot = 158;

bool AnyStartsWith(const json& list, const std::string& prefix) {
    return std::any_of(list.begin(), list.end(), [&](const json& v) { return v.get<std::string>().rfind(prefix, 0) == 0; });
}

// A drag of dx pixels to the left (negative: to the right), released where it ends.
std::string Swipe(int dx) {
    const int from = dx > 0 ? 780 : 10;
    return "pointer down " + std::to_string(from) + " 700\nframes 2\npointer move " + std::to_string(from - dx) +
           " 700\nframes 2\npointer up " + std::to_string(from - dx) + " 700\nwait 0.3\n";
}

// The row from champion 0 on to champion n, in drags of at most four champions.
std::string SwipeTo(int n) {
    std::string s;
    for (; n > 0; n -= 4) s += Swipe(std::min(n, 4) * kSlot);
    return s;
}

const std::string kOpen = "ready\nclick MainPanel.button_champion\nwait 0.5\n";
// Frost Knight (10) costs 20 gems, what a new player has; Ranger (11) costs 30.
const std::string kBuyFrostKnight = kOpen + SwipeTo(10) + "click ChampionPanel.button_buy\nwait 0.5\n";

TEST(ChampionPanel, OpensOnTheLastChampionPlayedEnlargedWithItsCard) {
    const json d = DumpsOf(Play(kOpen + "dump\n"), 1)[0];
    EXPECT_EQ(d["state"], "champion");
    const json& panel = d["championPanel"];
    EXPECT_EQ(panel["currentChampionId"], "kobble");
    EXPECT_EQ(panel["rig"], json::parse("[0, 0, 1000]"));
    EXPECT_EQ(panel["focused"], "kobble");
    EXPECT_EQ(panel["previews"].size(), 20u) << "one figure per catalogue champion";
    EXPECT_EQ(panel["previews"][0]["scale"], 2.0);
    EXPECT_EQ(panel["previews"][1]["scale"], 1.0);
    const json& texts = d["texts"];
    EXPECT_EQ(texts["ChampionPanel.text_championcounter"], "Have 1/20");
    EXPECT_EQ(texts["ChampionPanel.text_championname"], "Kobble");
    EXPECT_EQ(texts["ChampionPanel.text_championndescription"], "A plucky kobold who never looks down.");
    EXPECT_EQ(texts["ChampionPanel.text_gem"], "20");
    for (const char* shown : {"ChampionPanel.button_select", "ChampionPanel.button_randomselect",
                              "ChampionPanel.button_share", "ChampionPanel.wrapper_championdescription"})
        EXPECT_TRUE(Contains(d["active"], shown)) << shown;
    for (const char* hidden : {"ChampionPanel.button_buy", "ChampionPanel.button_locked", "ChampionPanel.button_inapp"})
        EXPECT_FALSE(Contains(d["active"], hidden)) << hidden;
    EXPECT_TRUE(Contains(d["triggers"], "ChampionPanel:fadein"));
    EXPECT_TRUE(Contains(d["triggers"], "MainPanel:fastout"));
}

struct SnapCase {
    const char* name;
    int dx;             // pixels dragged to the left from champion 0
    double rigInDrag;   // where the rig stands before the release
    int focusInDrag;
    int snapped;        // the slot it glides to
};
void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class ChampionPanelSnap : public ::testing::TestWithParam<SnapCase> {};

// Halves go to the even slot; the rig is not held in the row while dragging, but the focus is.
TEST_P(ChampionPanelSnap, AReleaseGlidesToTheNearestSlotAndFocusesIt) {
    const SnapCase c = GetParam();
    const int from = c.dx > 0 ? 780 : 10;
    const std::string to = std::to_string(from - c.dx);
    const auto d = DumpsOf(Play(kOpen + "pointer down " + std::to_string(from) + " 700\nframes 2\npointer move " + to +
                                " 700\nframes 2\ndump\npointer up " + to + " 700\nwait 0.3\ndump\n"),
                           2);
    EXPECT_NEAR(d[0]["championPanel"]["rig"][0].get<double>(), c.rigInDrag, 1e-4);
    EXPECT_EQ(d[0]["championPanel"]["currentChampionIndex"], c.focusInDrag);
    EXPECT_EQ(d[1]["championPanel"]["rig"], json::array({c.snapped, 0, 1000}));
    EXPECT_EQ(d[1]["championPanel"]["currentChampionIndex"], c.snapped);
    const json& previews = d[1]["championPanel"]["previews"];
    EXPECT_EQ(d[1]["championPanel"]["focused"], previews[static_cast<std::size_t>(c.snapped)]["id"]);
    EXPECT_EQ(previews[static_cast<std::size_t>(c.snapped)]["scale"], 2.0);
    EXPECT_EQ(SoundsNamed(d[1], "tone"), 1) << "every release clicks";
}

INSTANTIATE_TEST_SUITE_P(Drags, ChampionPanelSnap,
                         ::testing::Values(SnapCase{"TwoAndAHalfToTwo", 395, 2.5, 2, 2},
                                           SnapCase{"ThreeAndAHalfToFour", 553, 3.5, 4, 4},
                                           SnapCase{"PastTheFirstBackToZero", -300, -300.0 / kSlot, 0, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ChampionPanel, DraggingRefocusesEachChampionItCrossesWithAClick) {
    const json d = DumpsOf(Play(kOpen + "pointer down 700 700\nframes 2\npointer move 542 700\nframes 2\n"
                                        "pointer move 384 700\nframes 2\ndump\n"),
                           1)[0];
    EXPECT_EQ(d["championPanel"]["currentChampionId"], "amazon");
    const int rowClicks = static_cast<int>(std::count_if(d["sounds"].begin(), d["sounds"].end(), [](const json& s) {
        return s["name"] == "tone" && s["volume"] == 0.5;
    }));
    EXPECT_EQ(rowClicks, 2) << "the row's own click, softer than the buttons'";
    EXPECT_EQ(d["texts"]["ChampionPanel.text_championname"], "Amazon");
    // Amazon has no description: the box goes and the line tells its category.
    EXPECT_EQ(d["texts"]["ChampionPanel.text_championndescription"], "Category: Warrior");
    EXPECT_FALSE(Contains(d["active"], "ChampionPanel.wrapper_championdescription"));
    EXPECT_TRUE(Contains(d["active"], "ChampionPanel.button_locked")) << "a gacha champion is not for sale";
}

TEST(ChampionPanel, AHiddenChampionNotOwnedKeepsItsNameItsStoryAndItsLookSecret) {
    const json d = DumpsOf(Play(kOpen + SwipeTo(7) + "dump\n"), 1)[0];
    const json& panel = d["championPanel"];
    EXPECT_EQ(panel["currentChampionId"], "pengo");
    EXPECT_EQ(d["texts"]["ChampionPanel.text_championname"], "???");
    EXPECT_EQ(d["texts"]["ChampionPanel.text_championndescription"], "???");
    EXPECT_EQ(panel["previews"][7]["look"], "hidden");
    EXPECT_EQ(panel["previews"][6]["look"], "nothave");
    EXPECT_EQ(panel["previews"][0]["look"], "have");
}

TEST(ChampionPanel, BuyingWithEnoughGemsOwnsTheChampionAndPresentsItAsNew) {
    const RunResult r = Play(kBuyFrostKnight + "dump\nclick ObtainPanel.button_back\nwait 0.5\ndump\n");
    const auto d = DumpsOf(r, 2);
    EXPECT_EQ(d[0]["state"], "obtain");
    EXPECT_EQ(d[0]["wallet"]["gem"], 0);
    EXPECT_EQ(d[0]["texts"]["ChampionPanel.text_gem"], "0");
    EXPECT_TRUE(Contains(d[0]["owned"], "frostknight"));
    EXPECT_TRUE(Contains(d[0]["log"], "ChampionPanel.OnBuyButtonClick(frostknight)"));
    EXPECT_EQ(d[0]["texts"]["ObtainPanel.text_newchampion"], "New!");
    EXPECT_EQ(d[0]["texts"]["ObtainPanel.text_championname"], "Frost Knight");
    EXPECT_EQ(d[0]["obtainPanel"]["figure"], "frostknight");
    EXPECT_EQ(d[0]["obtainPanel"]["from"], "champion");
    EXPECT_EQ(SoundsNamed(d[0], "new"), 1);
    EXPECT_TRUE(Contains(d[0]["triggers"], "ObtainPanel:fadein"));
    EXPECT_TRUE(Contains(d[0]["triggers"], "ChampionPanel:fadeout"));
    // Back returns to the roster, opened from the title as before, on the last champion played.
    EXPECT_EQ(d[1]["state"], "champion");
    EXPECT_EQ(d[1]["championPanel"]["from"], "main");
    EXPECT_EQ(d[1]["championPanel"]["currentChampionId"], "kobble");
    EXPECT_EQ(d[1]["texts"]["ChampionPanel.text_championcounter"], "Have 2/20");
    EXPECT_EQ(d[1]["championPanel"]["previews"][10]["look"], "have");
}

TEST(ChampionPanel, BuyingWithTooFewGemsOnlyLeavesTheLogLine) {
    const RunResult r = Play(kOpen + SwipeTo(11) + "click ChampionPanel.button_buy\nwait 0.5\ndump\n");
    const json d = DumpsOf(r, 1)[0];
    EXPECT_EQ(d["state"], "champion");
    EXPECT_EQ(d["championPanel"]["currentChampionId"], "ranger");
    EXPECT_EQ(d["texts"]["ChampionPanel.text_price"], "30");
    EXPECT_EQ(d["wallet"]["gem"], 20);
    EXPECT_EQ(d["owned"], json::array({"kobble"}));
    EXPECT_TRUE(Contains(d["log"], "ChampionPanel.OnBuyButtonClick(ranger)"));
    EXPECT_TRUE(Refused(r).empty()) << "the button answers; the purchase does not happen";
}

// Kobble is of the forest; choosing him again changes nothing of the world.
TEST(ChampionPanel, ChoosingAChampionOfTheSameThemeResetsTheTitleRun) {
    const json d = DumpsOf(Play(kOpen + "click ChampionPanel.button_select\nwait 0.5\ndump\n"), 1)[0];
    EXPECT_EQ(d["state"], "main");
    EXPECT_EQ(d["run"]["championId"], "kobble");
    EXPECT_FALSE(d["run"]["isRandomChampion"].get<bool>());
    EXPECT_TRUE(Contains(d["triggers"], "MainPanel:fastin"));
    EXPECT_TRUE(AnyStartsWith(d["triggers"], "forest_block"));
    EXPECT_FALSE(AnyStartsWith(d["triggers"], "snow_block"));
}

// Frost Knight walks the snow: the new run is laid with the snow's blocks, and the roster
// opens on him next time.
TEST(ChampionPanel, ChoosingAChampionOfAnotherThemeRethemesTheWorld) {
    const std::string script = kBuyFrostKnight + "click ObtainPanel.button_back\nwait 0.5\n" + SwipeTo(10) +
                               "click ChampionPanel.button_select\nwait 0.5\ndump\n" + kOpen.substr(6) + "dump\n";
    const auto d = DumpsOf(Play(script), 2);
    EXPECT_EQ(d[0]["state"], "main");
    EXPECT_EQ(d[0]["run"]["championId"], "frostknight");
    EXPECT_EQ(d[0]["champion"]["id"], "frostknight");
    EXPECT_EQ(d[0]["prefs"]["lastPlayChampion"], "frostknight");
    EXPECT_TRUE(AnyStartsWith(d[0]["triggers"], "snow_block"));
    EXPECT_EQ(d[1]["championPanel"]["currentChampionId"], "frostknight");
    EXPECT_EQ(d[1]["championPanel"]["rig"], json::parse("[10, 0, 1000]"));
    EXPECT_EQ(d[1]["championPanel"]["previews"][10]["scale"], 2.0);
}

TEST(ChampionPanel, TheRandomChoiceDrawsAnOwnedChampionForEveryRun) {
    const json d = DumpsOf(Play(kOpen + "click ChampionPanel.button_randomselect\nwait 0.5\ndump\n"), 1)[0];
    EXPECT_EQ(d["state"], "main");
    EXPECT_TRUE(d["run"]["isRandomChampion"].get<bool>());
    EXPECT_EQ(d["run"]["championId"], "kobble") << "the only champion owned";
    EXPECT_EQ(d["champion"]["id"], "kobble");
}

TEST(ChampionPanel, SharingAnOwnedChampionWritesItsPictureAndAsksTheShareSheet) {
    const auto d = DumpsOf(Play(kOpen + "click ChampionPanel.button_share\nwait 0.3\ndump\n" + Swipe(kSlot) +
                                "click ChampionPanel.button_share\nwait 0.3\ndump\n"),
                           2);
    EXPECT_TRUE(d[0]["files"]["sharecam"].get<bool>());
    ASSERT_EQ(d[0]["shares"].size(), 1u);
    const json& share = d[0]["shares"][0];
    EXPECT_TRUE(share["file"].get<std::string>().ends_with("/cache/sharecam.png"));
    EXPECT_EQ(share["subject"], "Tumblewalk");
    EXPECT_EQ(share["text"], "0 #Kobble\nhttps://tumblewalk.example.com");
    EXPECT_TRUE(d[0]["championPanel"]["hasShareTexture"].get<bool>());
    EXPECT_TRUE(Contains(d[0]["log"], "ChampionPanel.CaptureShareCamera"));
    // Babarian is not owned: his share button does nothing.
    EXPECT_EQ(d[1]["championPanel"]["currentChampionId"], "babarian");
    EXPECT_TRUE(d[1]["shares"].empty());
    EXPECT_FALSE(Contains(d[1]["log"], "ChampionPanel.CaptureShareCamera"));
}

TEST(ChampionPanel, TheObtainCardSharesAndPlaysWithTheNewChampion) {
    const auto d = DumpsOf(Play(kBuyFrostKnight + "click ObtainPanel.button_share\nwait 0.3\ndump\n"
                                                  "click ObtainPanel.button_play\nwait 1\ndump\n"),
                           2);
    ASSERT_EQ(d[0]["shares"].size(), 1u);
    EXPECT_EQ(d[0]["shares"][0]["text"], "0 #Frost Knight\nhttps://tumblewalk.example.com");
    EXPECT_EQ(d[1]["state"], "main");
    EXPECT_EQ(d[1]["run"]["championId"], "frostknight");
    EXPECT_EQ(d[1]["champion"]["id"], "frostknight");
    EXPECT_TRUE(Contains(d[1]["triggers"], "ObtainPanel:fadeout"));
    EXPECT_TRUE(Contains(d[1]["triggers"], "MainPanel:fadein"));
    EXPECT_FALSE(AnyStartsWith(d[1]["triggers"], "snow_block")) << "the theme stays until chosen in the roster";
}

// The fall that opens the game-over screen, and its menu once the continue offer is declined.
const std::string kGameOver = "ready\nclick MainPanel.button_play\nwait 0.6\ntap step\nwait 6.5\n"
                              "click GameOverPanel.button_endgame\nwait 0.6\n";

struct BackCase {
    const char* name;
    std::string script;  // ends in the state the back key leaves
    const char* before;
    const char* after;
    const char* trigger;  // set by the way back
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class ChampionPanelBack : public ::testing::TestWithParam<BackCase> {};

TEST_P(ChampionPanelBack, TheBackKeyLeavesEachScreenTheWayItsBackButtonDoes) {
    const BackCase& c = GetParam();
    const auto d = DumpsOf(Play(c.script + "dump\nkey escape\nwait 0.5\ndump\n"), 2);
    EXPECT_EQ(d[0]["state"], c.before);
    EXPECT_EQ(d[1]["state"], c.after);
    EXPECT_TRUE(Contains(d[1]["triggers"], c.trigger)) << c.trigger;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ChampionPanelBack,
    ::testing::Values(BackCase{"RosterFromTheTitle", kOpen, "champion", "main", "MainPanel:fastin"},
                      // The roster closes to the title's state even when the game-over card comes back.
                      BackCase{"RosterFromTheGameOver", kGameOver + "click GameOverPanel.button_champion\nwait 0.5\n",
                               "champion", "main", "GameOverPanel.animator_gameover:fadein"},
                      BackCase{"ObtainAfterAPurchase", kBuyFrostKnight, "obtain", "champion", "ChampionPanel:fadein"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ChampionPanel, ChoosingFromTheGameOverRestartsThroughTheTitleFadeIn) {
    const auto d = DumpsOf(Play(kGameOver + "click GameOverPanel.button_champion\nwait 0.5\ndump\n"
                                            "click ChampionPanel.button_select\nwait 1\ndump\n"),
                           2);
    EXPECT_EQ(d[0]["state"], "champion");
    EXPECT_EQ(d[0]["championPanel"]["from"], "gameover");
    EXPECT_EQ(d[1]["state"], "main");
    EXPECT_TRUE(Contains(d[1]["triggers"], "MainPanel:fadein"));
    EXPECT_EQ(d[1]["champion"]["origin"], json::parse("[0, 0]")) << "a fresh run waits on the title";
}

}  // namespace
}  // namespace tw::test
