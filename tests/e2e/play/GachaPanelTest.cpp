// The gacha machine as a player meets it through the built program: opening it from the
// title and from the game-over screen, backing out to where it was opened from, a paid draw
// that ends on the obtain panel with a new champion or a duplicate, and a wallet too light
// for a draw.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

// A draw runs 3.25 s from the click to the obtain panel.
const std::string kOpenFromTitle = "ready\nclick MainPanel.button_gotcha\nwait 0.6\n";
const std::string kDraw = "click GotchaPanel.button_gacha\n";
const std::string kDrawEnds = "wait 3.5\n";

// The title's run falls on its own when the champion stands still; "No thanks" then leaves
// the game-over screen with its offers and menu.
const std::string kGameOver = "ready\nclick MainPanel.button_play\nwait 0.6\ntap step\nwait 6.5\n"
                              "click GameOverPanel.button_endgame\nwait 0.6\n";

const std::vector<std::string> kDrawable{"kobble", "babarian", "amazon", "sorceress", "necromancer",
                                         "paladin", "yeti",   "pengo",  "mummy",     "salamander"};

// A data folder whose player database the statements have changed after the first start.
class PreparedData {
public:
    explicit PreparedData(const std::vector<std::string>& statements) {
        if (statements.empty()) return;
        EXPECT_EQ(RunHeadless("ready\n", folder_.path()).status, 0);
        SQLite::Database db((folder_.path() / "d" / "player.db").string(), SQLite::OPEN_READWRITE);
        for (const std::string& sql : statements) db.exec(sql);
    }
    // Seed 1 puts the secret pengo among the starting roster's candidates, and its first
    // draw brings a new champion.
    RunResult Play(const std::string& script, const std::string& args = "--seed 1") {
        RunResult r = RunHeadless(script, folder_.path(), args);
        EXPECT_EQ(r.status, 0) << "the script must end cleanly";
        return r;
    }

private:
    ScratchFolder folder_;
};

std::string SetCoins(int coins) {
    return "UPDATE player SET integerValue = " + std::to_string(coins) + " WHERE key = 'coin'";
}

// --- the price ---------------------------------------------------------------------------

struct WalletCase {
    const char* name;
    int coins;
    bool draws;

    friend void PrintTo(const WalletCase& c, std::ostream* os) { *os << c.name; }
};

class GachaPrice : public ::testing::TestWithParam<WalletCase> {};

TEST_P(GachaPrice, ADrawTakesTwoHundredCoinsAndALighterWalletDrawsNothing) {
    const WalletCase c = GetParam();
    PreparedData data({SetCoins(c.coins)});
    // After the click: the back button, a second draw and the back key, then the draw's end.
    const std::string tries = c.draws ? "click GotchaPanel.button_back\n" + kDraw + "key escape\n"
                                      : std::string("click GotchaPanel.button_back\nwait 0.6\n") + kDraw;
    const RunResult r = data.Play(kOpenFromTitle + "dump\n" + kDraw + "frames 2\ndump\n" + tries + kDrawEnds + "dump\n");
    const auto d = DumpsOf(r, 3);
    EXPECT_EQ(d[0]["state"], "gacha");
    EXPECT_EQ(d[0]["texts"]["GotchaPanel.text_gacha"], "200");
    EXPECT_EQ(d[0]["texts"]["GotchaPanel.text_coin"], std::to_string(c.coins));
    for (const char* t : {"GotchaPanel:fadein", "GotchaPanel.animator_gotchacontainer:reset",
                          "GotchaPanel.animator_ladder:reset", "GotchaPanel.animator_gacha:reset",
                          "GotchaPanel.animator_gachamachine:reset", "MainPanel:fastout"})
        EXPECT_TRUE(Contains(d[0]["triggers"], t)) << t;

    // The starting roster owns kobble only; pengo and mummy are the drawable secrets.
    ASSERT_EQ(d[0]["gotchaPanel"]["candidates"].size(), 4u);
    for (const json& candidate : d[0]["gotchaPanel"]["candidates"]) {
        const std::string id = candidate["championId"];
        EXPECT_EQ(candidate["look"], id == "pengo" || id == "mummy" ? "hidden" : "have") << id;
    }
    EXPECT_EQ(d[0]["gotchaPanel"]["from"], "main");
    EXPECT_EQ(d[0]["gotchaPanel"]["isGachaAnimation"], false);

    const int left = c.draws ? c.coins - 200 : c.coins;
    EXPECT_EQ(d[1]["wallet"]["coin"], left);
    EXPECT_EQ(d[1]["texts"]["GotchaPanel.text_coin"], std::to_string(left));
    EXPECT_EQ(d[1]["texts"]["UIManager.text_coin"], std::to_string(left));
    EXPECT_EQ(Contains(d[1]["triggers"], "GotchaPanel.animator_gachamachine:process"), c.draws);
    EXPECT_EQ(Contains(d[1]["triggers"], "GotchaPanel.animator_gacha:flash"), c.draws);
    for (const char* w : {"GotchaPanel.button_back", "GotchaPanel.button_gacha"})
        EXPECT_EQ(Contains(d[1]["active"], w), !c.draws) << w << ": a draw hides the buttons";

    EXPECT_EQ(d[1]["gotchaPanel"]["isGachaAnimation"], c.draws);
    if (c.draws) {
        // Neither the hidden buttons nor the back key stop a draw that has been paid for.
        EXPECT_EQ(Refused(r), (std::vector<std::string>{"GotchaPanel.button_back", "GotchaPanel.button_gacha"}));
        EXPECT_EQ(d[2]["state"], "obtain");
        EXPECT_EQ(d[2]["wallet"]["coin"], left) << "one draw, one price";
        EXPECT_EQ(SoundsNamed(d[2], "vendingmachine"), 1);
        for (const char* t : {"GotchaPanel.animator_gotchacontainer:result", "GotchaPanel:fadeout"})
            EXPECT_TRUE(Contains(d[2]["triggers"], t)) << t;
    } else {
        EXPECT_EQ(Refused(r), std::vector<std::string>{"GotchaPanel.button_gacha"})
            << "the light wallet's clicks do nothing, and the faded panel takes no press";
        EXPECT_EQ(d[2]["state"], "main");
        EXPECT_EQ(d[2]["wallet"]["coin"], c.coins);
        EXPECT_EQ(SoundsNamed(d[2], "vendingmachine"), 0);
        EXPECT_FALSE(Contains(d[2]["triggers"], "GotchaPanel.animator_gachamachine:process"));
    }
}

INSTANTIATE_TEST_SUITE_P(Wallets, GachaPrice,
                         ::testing::Values(WalletCase{"ExactlyThePrice", 200, true}, WalletCase{"PlentyOfCoins", 500, true},
                                           WalletCase{"OneCoinShort", 199, false}, WalletCase{"Empty", 0, false}),
                         [](const ::testing::TestParamInfo<WalletCase>& p) { return std::string(p.param.name); });

// --- the result ---------------------------------------------------------------------------

struct ResultCase {
    const char* name;
    bool ownsEveryDrawable;
    const char* seed;
    bool isNew;

    friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class GachaResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(GachaResult, ADrawEndsOnTheObtainPanelWithANewChampionOrADuplicate) {
    const ResultCase c = GetParam();
    std::vector<std::string> statements;
    if (c.ownsEveryDrawable)
        for (const std::string& id : kDrawable)
            if (id != "kobble") statements.push_back("INSERT INTO champion (championId, exp, costume) VALUES ('" + id + "', 0, 0)");
    PreparedData data(statements);
    const RunResult r = data.Play(kOpenFromTitle + "dump\n" + kDraw + kDrawEnds + "dump\nkey escape\nwait 0.6\ndump\n",
                                  std::string("--seed ") + c.seed);
    const auto d = DumpsOf(r, 3);
    const json before = d[0]["owned"];
    json after = d[1];  // a copy, so a missing field reads as null instead of stopping the test
    EXPECT_EQ(after["state"], "obtain");
    EXPECT_EQ(after["texts"]["ObtainPanel.text_newchampion"], c.isNew ? "New!" : "Duplicated..");
    EXPECT_EQ(SoundsNamed(after, c.isNew ? "new" : "duplicate"), 1);
    // The result is one of the four on show, and it is what the obtain panel presents.
    const std::string drawn = after["obtainPanel"]["championId"];
    EXPECT_EQ(after["obtainPanel"]["from"], "gacha");
    std::vector<std::string> offered;
    for (const json& candidate : d[0]["gotchaPanel"]["candidates"]) offered.push_back(candidate["championId"]);
    EXPECT_EQ(offered.size(), 4u);
    EXPECT_NE(std::find(offered.begin(), offered.end(), drawn), offered.end()) << drawn << " was not on show";
    EXPECT_EQ(Contains(before, drawn), !c.isNew);
    std::string name = drawn;
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    EXPECT_EQ(after["texts"]["ObtainPanel.text_championname"], name);
    EXPECT_EQ(after["owned"].size(), before.size() + (c.isNew ? 1 : 0));
    if (c.isNew) {
        EXPECT_EQ(after["owned"].back(), drawn) << "the new champion joins the roster";
    } else {
        EXPECT_EQ(after["owned"], before) << "a duplicate brings nothing";
    }
    EXPECT_EQ(after["wallet"]["coin"], 300) << "the coins stay spent either way";
    // The game-over screen's offers are worked out again for the lighter wallet.
    EXPECT_EQ(after["texts"]["GameOverPanel.text_gotcha"], "Gacha Box Now!");

    // Back from the result leads to the game-over screen, though the machine was opened from the title.
    EXPECT_EQ(d[2]["state"], "gameover");
    EXPECT_TRUE(Contains(d[2]["triggers"], "GameOverPanel.animator_gameover:fadein"));
    EXPECT_TRUE(Contains(d[2]["active"], "GameOverPanel.button_gotcha"));
}

INSTANTIATE_TEST_SUITE_P(Rosters, GachaResult,
                         ::testing::Values(ResultCase{"StartingRoster", false, "1", true},
                                           ResultCase{"EveryDrawableOwned", true, "7", false}),
                         [](const ::testing::TestParamInfo<ResultCase>& p) { return std::string(p.param.name); });

// --- leaving ----------------------------------------------------------------------------

struct LeaveCase {
    const char* name;
    bool fromGameOver;
    const char* leave;  // the button, the back key, or a touch on the button (the headless
                        // screen is the canvas's own size, so canvas units are pixels)

    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class GachaLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(GachaLeave, BackReturnsToTheScreenTheMachineWasOpenedFrom) {
    const LeaveCase c = GetParam();
    const std::string open = c.fromGameOver ? kGameOver + "click GameOverPanel.button_gotcha\nwait 0.6\n" : kOpenFromTitle;
    const RunResult r = Play(open + "dump\n" + c.leave + "\nwait 0.6\ndump\n" + kDraw + "frames 1\ndump\n");
    const auto d = DumpsOf(r, 3);
    EXPECT_EQ(d[0]["state"], "gacha");
    EXPECT_TRUE(Contains(d[0]["active"], "GotchaPanel.button_gacha"));

    const json& back = d[1];
    EXPECT_EQ(back["state"], c.fromGameOver ? "gameover" : "main");
    EXPECT_TRUE(Contains(back["triggers"], "GotchaPanel:fadeout"));
    const std::vector<std::string> returns =
        c.fromGameOver ? std::vector<std::string>{"GameOverPanel.animator_gameover:fadein", "GameOverPanel.animator_menu:slidein",
                                                  "GameOverPanel.animator_labels:slidein", "UIManager.animator_toppanel:slidein"}
                       : std::vector<std::string>{"MainPanel:fastin"};
    for (const std::string& t : returns) EXPECT_TRUE(Contains(back["triggers"], t)) << t;
    EXPECT_EQ(back["wallet"]["coin"], d[0]["wallet"]["coin"]) << "leaving costs nothing";
    EXPECT_EQ(Refused(r), std::vector<std::string>{"GotchaPanel.button_gacha"}) << "the faded machine takes no press";
    EXPECT_EQ(d[2]["wallet"]["coin"], d[0]["wallet"]["coin"]);
}

INSTANTIATE_TEST_SUITE_P(Origins, GachaLeave,
                         ::testing::Values(LeaveCase{"TitleByButton", false, "click GotchaPanel.button_back"},
                                           LeaveCase{"TitleByBackKey", false, "key escape"},
                                           LeaveCase{"TitleByTouch", false, "pointer down 72 1062\nframes 1\npointer up 72 1062"},
                                           LeaveCase{"GameOverByButton", true, "click GotchaPanel.button_back"},
                                           LeaveCase{"GameOverByBackKey", true, "key escape"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tw::test
