// The gift ladder's rules on a panel of plain widgets over the real player database: what a
// ready and a waiting gift look like, dealing, choosing, and paying the prize at the end the
// ladder reached. The flows through the scene are in the end-to-end tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "data/DataTestSupport.h"
#include "data/GameManager.h"
#include "data/LocalDateTime.h"
#include "data/PlayerManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "support/Frames.h"
#include "ui/GiftPanel.h"

namespace tw::test {
namespace {

// Two colours that share no look, given to the panel in SetUp so that a button's state can be read
// from its image.
constexpr Color kEnabled{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kDisabled{0.0f, 0.0f, 1.0f, 1.0f};

// Compares exactly, without tolerance, because the panel is expected to hand on the very colours
// it was given.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Brings up the database and the player, then wires a panel by hand from bare widgets. The
// animators get no controller; the tests read which triggers the panel has set on them.
class GiftLadder : public ::testing::Test {
protected:
    void SetUp() override {
        // The database starts up over several frames, so the app is stepped until the sequence has
        // ended, within a limit. A failure here ends SetUp and keeps the test body from running
        // against a database that is not ready.
        ASSERT_TRUE(StepUntil(app, [&] { return !db->IsRunning(startup); }, 600) && db->IsReady());
        player->InitPlayerManager();
        panel = app.CreateObject("GiftPanel")->AddComponent<GiftPanel>();
        panel->color_enablebuttonbg = kEnabled;
        panel->color_disablebuttonbg = kDisabled;
        panel->button_back = MakeButton("back");
        panel->button_shuffle = MakeButton("shuffle");
        // The four lists run in parallel: index i is the same choice in buttons, hints and
        // outlines, and an end of the ladder in the prize texts.
        for (int i = 0; i < 4; ++i) {
            panel->button_choice.emplace_back(MakeButton("choice"));
            panel->updowneffect.emplace_back(app.CreateObject("hint"));
            panel->outline.emplace_back(app.CreateObject("outline"));
            panel->text_candidate.emplace_back(app.CreateObject("prize")->AddComponent<Text>());
        }
        panel->text_coin = app.CreateObject("coin")->AddComponent<Text>();
        panel->text_curtain = app.CreateObject("curtain text")->AddComponent<Text>();
        panel->animator = app.CreateObject("panel")->AddComponent<Animator>();
        panel->animator_ladder = app.CreateObject("ladder")->AddComponent<Animator>();
        panel->animator_curtain = app.CreateObject("curtain")->AddComponent<Animator>();
        panel->animator_giftcontainer = app.CreateObject("prizes")->AddComponent<Animator>();
    }

    // The image sits on the same object as the button, which is where Look reads the colour from.
    Button* MakeButton(const char* name) {
        GameObject* o = app.CreateObject(name);
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    static Color Look(const Ref<Button>& b) { return b->gameObject().GetComponent<Image>()->color; }

    // Uses the app's clock, the same source the stored gift times in these tests are derived from.
    LocalDateTime Now() const { return ToLocalDateTime(app.WallClock()); }
    // The last gift was this many seconds ago.
    void LastGiftAgo(int seconds) { player->SetLastGiftDateTimeFromDB(Now() - std::chrono::seconds(seconds)); }
    int Hints() const {
        return static_cast<int>(std::count_if(panel->updowneffect.begin(), panel->updowneffect.end(),
                                              [](const Ref<GameObject>& o) { return o->activeSelf(); }));
    }
    // Gives the indices of the visible outlines in rising order, so that a test can tell both
    // which are shown and that no others are.
    std::vector<int> Outlined() const {
        std::vector<int> shown;
        for (std::size_t i = 0; i < panel->outline.size(); ++i)
            if (panel->outline[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    std::vector<std::string> Prizes() const {
        std::vector<std::string> texts;
        for (const Ref<Text>& t : panel->text_candidate) texts.push_back(t->text);
        return texts;
    }
    // The layout is not fixed by the tests, so this accepts any one of the four triggers.
    bool LadderLaidOut() const {
        for (int n = 0; n < 4; ++n)
            if (panel->animator_ladder->IsTriggerSet("ladder_" + std::to_string(n))) return true;
        return false;
    }

    // The order of these members matters, as they are initialised from top to bottom: the app
    // needs the folders, the managers need the app, and the startup sequence needs the database
    // manager.
    DataFolders folders;
    App app{folders.Config()};
    DBManager* db = app.CreateObject("DBManager")->AddComponent<DBManager>();
    PlayerManager* player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    // Only started here. SetUp steps the app until it is finished.
    SequenceHandle startup = db->StartSequence(db->InitDBManager());
    GiftPanel* panel = nullptr;
};

// A time since the last gift, with the readiness and the curtain text it must lead to.
struct ReadyCase {
    const char* name;
    int secondsAgo;
    bool ready;
    const char* curtain;

    // Makes the test framework print the case's name in its messages instead of the raw bytes of
    // the struct.
    friend void PrintTo(const ReadyCase& c, std::ostream* os) { *os << c.name; }
};

class GiftReadiness : public GiftLadder, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(GiftReadiness, TheLookOfTheChoicesAndTheCurtainFollowsTheGiftClock) {
    const ReadyCase& c = GetParam();
    LastGiftAgo(c.secondsAgo);
    // Left on as if from an earlier play, so that the later check proves the panel clears it.
    panel->outline[1]->SetActive(true);
    panel->InitGiftPanel();
    EXPECT_EQ(panel->text_curtain->text, c.curtain);
    EXPECT_EQ(panel->text_coin->text, std::to_string(player->GetPlayerCoinFromDB()));
    // The choices and the shuffle button share one look, which depends on the clock alone.
    const Color look = c.ready ? kEnabled : kDisabled;
    for (const Ref<Button>& b : panel->button_choice) EXPECT_TRUE(Same(Look(b), look));
    EXPECT_TRUE(Same(Look(panel->button_shuffle), look));
    EXPECT_EQ(Hints(), c.ready ? 4 : 0);
    EXPECT_TRUE(Outlined().empty());
    EXPECT_TRUE(panel->animator_ladder->IsTriggerSet("reset"));
    EXPECT_TRUE(panel->animator_curtain->IsTriggerSet("reset"));
}

// The minutes left are rounded up: after 3570 s there are 30 s to go and after 3599 s just one,
// and both read as 1 minute. The gift is ready at 3600 s exactly, not only after it.
INSTANTIATE_TEST_SUITE_P(
    Clock, GiftReadiness,
    ::testing::Values(ReadyCase{"JustPlayed", 0, false, "Check your luck\n60 Minute Left"},
                      ReadyCase{"LastMinute", 59 * 60 + 30, false, "Check your luck\n1 Minute Left"},
                      ReadyCase{"OneSecondShort", 3599, false, "Check your luck\n1 Minute Left"},
                      ReadyCase{"ExactlyAnHour", 3600, true, "Check your luck"},
                      ReadyCase{"LongAgo", 3 * 3600, true, "Check your luck"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(GiftLadder, DealingGivesEachEndOneOfTheFourPrizesInAnOrderOfItsOwn) {
    // Exactly the waiting time ago, the earliest moment at which a gift is ready and dealing is
    // allowed.
    LastGiftAgo(GameManager::giftTime);
    std::set<std::vector<int>> orders;
    for (int deal = 0; deal < 40; ++deal) {
        panel->OnShuffleButtonClick();
        // Sorts a copy, because the order in the panel is itself compared with the texts below.
        std::vector<int> sorted = panel->candidates;
        std::sort(sorted.begin(), sorted.end());
        // Whatever the order, the same four prizes must be there, none lost or doubled.
        ASSERT_EQ(sorted, (std::vector<int>{0, 50, 100, 200}));
        std::vector<std::string> shown;
        for (int prize : panel->candidates) shown.push_back(std::to_string(prize));
        ASSERT_EQ(Prizes(), shown);
        orders.insert(panel->candidates);
    }
    // Four different prizes can be ordered in 24 ways, so more than five orders in 40 deals is a
    // modest demand that a working shuffle meets almost surely.
    EXPECT_GT(orders.size(), 5u) << "the deals are not one fixed order";
}

TEST_F(GiftLadder, DealingWhileWaitingOrPlayingLeavesThePrizesInPlace) {
    LastGiftAgo(GameManager::giftTime);
    panel->OnShuffleButtonClick();
    const std::vector<int> dealt = panel->candidates;
    const std::vector<std::string> shown = Prizes();
    // The clock still says ready here, so the running ladder alone has to block the deal.
    panel->isLadderAnimation = true;
    for (int i = 0; i < 10; ++i) panel->OnShuffleButtonClick();
    EXPECT_EQ(panel->candidates, dealt);
    panel->isLadderAnimation = false;
    // Now the ladder is idle and the clock says waiting, which tests the other condition by
    // itself.
    LastGiftAgo(10);
    for (int i = 0; i < 10; ++i) panel->OnShuffleButtonClick();
    EXPECT_EQ(panel->candidates, dealt);
    EXPECT_EQ(Prizes(), shown);
}

// Covers what happens within the call itself, then the delayed start of the trace, and last a
// second choice made while the first is still running.
TEST_F(GiftLadder, ChoosingAReadyGiftSpendsTheClockOpensTheCurtainAndTracesFromTheChoice) {
    LastGiftAgo(2 * 3600);
    panel->InitGiftPanel();
    panel->OnGiftSelect(2);
    EXPECT_EQ(player->GetLastGiftDateTimeFromDB(), Now()) << "the clock restarts now";
    EXPECT_TRUE(panel->isLadderAnimation);
    EXPECT_TRUE(LadderLaidOut());
    EXPECT_TRUE(panel->animator_curtain->IsTriggerSet("slideout"));
    // Only the chosen button keeps the enabled colour, and the other three turn grey.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(Look(panel->button_choice[i]), i == 2 ? kEnabled : kDisabled)) << i;
    EXPECT_TRUE(Same(Look(panel->button_shuffle), kDisabled));
    EXPECT_EQ(Hints(), 0);
    EXPECT_EQ(Outlined(), std::vector<int>{2});
    EXPECT_FALSE(panel->button_back->gameObject().activeSelf()) << "no leaving while the coin runs";

    // The trace waits for the curtain: its trigger must be absent after 0.4 s and set by 0.55 s.
    StepSeconds(app, 0.4);
    EXPECT_FALSE(panel->animator_ladder->IsTriggerSet("select_2"));
    StepSeconds(app, 0.15);
    EXPECT_TRUE(panel->animator_ladder->IsTriggerSet("select_2"));

    // The first play has not reported its result yet, so this choice must change neither the
    // trigger nor the outline.
    panel->OnGiftSelect(0);  // a second choice while the coin runs
    EXPECT_FALSE(panel->animator_ladder->IsTriggerSet("select_0"));
    EXPECT_EQ(Outlined(), std::vector<int>{2});
}

TEST_F(GiftLadder, ChoosingAWaitingGiftOnlyGreysTheShuffleAndRedrawsTheHiddenLadder) {
    LastGiftAgo(600);
    const LocalDateTime last = player->GetLastGiftDateTimeFromDB();
    const int coins = player->GetPlayerCoinFromDB();
    panel->InitGiftPanel();
    // InitGiftPanel has already greyed the button, as the gift is not ready. Setting it back by
    // hand makes the next check show that OnGiftSelect does the greying.
    panel->button_shuffle->gameObject().GetComponent<Image>()->color = kEnabled;
    panel->OnGiftSelect(1);
    EXPECT_TRUE(Same(Look(panel->button_shuffle), kDisabled));
    EXPECT_TRUE(LadderLaidOut());
    EXPECT_FALSE(panel->isLadderAnimation);
    EXPECT_FALSE(panel->animator_curtain->IsTriggerSet("slideout"));
    EXPECT_TRUE(Outlined().empty());
    EXPECT_TRUE(panel->button_back->gameObject().activeSelf());
    // Well past the delay after which a ready gift starts its trace, so a trace that was merely
    // late would be caught.
    StepSeconds(app, 1.0);
    EXPECT_FALSE(panel->animator_ladder->IsTriggerSet("select_1"));
    EXPECT_EQ(player->GetLastGiftDateTimeFromDB(), last) << "no time is stored";
    EXPECT_EQ(player->GetPlayerCoinFromDB(), coins) << "nothing is paid";
}

// The prizes by end, the end the ladder reached and the coins it must add. With {100, 50, 0, 200}
// and end 1 the prize is 50.
struct PayCase {
    const char* name;
    std::vector<int> candidates;
    int end;
    int prize;

    friend void PrintTo(const PayCase& c, std::ostream* os) { *os << c.name; }
};

class GiftPayout : public GiftLadder, public ::testing::WithParamInterface<PayCase> {};

// The ladder's clip calls back with the end it reached; that end's prize is paid, a prize of
// 0 included, and the play is over.
TEST_P(GiftPayout, TheEndTheLadderReachedPaysItsPrize) {
    const PayCase& c = GetParam();
    const int before = player->GetPlayerCoinFromDB();
    // Set directly instead of dealt, since a shuffle would make the prize at each end
    // unpredictable.
    panel->candidates = c.candidates;
    // This flag and the hidden back button put the panel in the state of a running play, which the
    // result has to undo.
    panel->isLadderAnimation = true;
    panel->button_back->gameObject().SetActive(false);
    // Goes through the call by text, in the same form as the event in the clips, so the parsing of
    // the end is tested along with the payment.
    ASSERT_TRUE(panel->Call("LadderResult(" + std::to_string(c.end) + ")"));
    EXPECT_EQ(player->GetPlayerCoinFromDB(), before + c.prize);
    // The player object's own coin count has to follow the database, not just the stored value.
    EXPECT_EQ(player->coin, before + c.prize);
    EXPECT_EQ(panel->text_coin->text, std::to_string(before + c.prize));
    EXPECT_FALSE(panel->isLadderAnimation);
    EXPECT_TRUE(panel->button_back->gameObject().activeSelf());
}

// The prize of 200 is won once at the last end and once at the first, so paying by a fixed
// position or in reverse order would fail.
INSTANTIATE_TEST_SUITE_P(Ends, GiftPayout,
                         ::testing::Values(PayCase{"LastEnd", {0, 50, 100, 200}, 3, 200},
                                           PayCase{"FirstEnd", {200, 0, 50, 100}, 0, 200},
                                           PayCase{"NothingWon", {100, 50, 0, 200}, 2, 0},
                                           PayCase{"Fifty", {100, 50, 0, 200}, 1, 50}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The text must match as a whole: a missing number, a letter, an open bracket, another event's
// name or anything after the bracket gives no end. Zero is a valid end and must not be confused
// with no result.
TEST(GiftLadderEvents, OnlyALadderResultWithAnEndIsTaken) {
    EXPECT_EQ(LadderResultEnd("LadderResult(0)"), 0);
    EXPECT_EQ(LadderResultEnd("LadderResult(3)"), 3);
    for (const char* other : {"LadderResult", "LadderResult()", "LadderResult(x)", "LadderResult(1", "ExcuteCallBack",
                              "LadderResult(2)x"})
        EXPECT_EQ(LadderResultEnd(other), std::nullopt) << other;
}


// The ladder's clips are data: each trace must walk its layout's rungs as the lottery rule
// says (down a rail, across every rung met), end at the end it calls back with, and give
// each layout's four starts four different ends, or the prizes would not be a fair draw.
TEST(GiftLadderContent, EveryTraceFollowsItsLayoutToTheEndItPays) {
    // Paths are taken from the source folder, so the test does not depend on the directory it is
    // run from.
    const auto read = [](const char* file) {
        std::ifstream in(std::filesystem::path(TW_TEST_SOURCE_DIR) / file);
        return nlohmann::json::parse(in);
    };
    const nlohmann::json controller = read("assets/animation/ui/gift_ladder.json");
    const nlohmann::json ladder = read("assets/templates/ui/gift_ladder.json")["templates"][0];
    std::map<std::string, glm::vec2> where;  // rung name -> centre
    // Horizontal places of the rails. The search below relies on them being listed from left to
    // right.
    std::vector<float> rails;
    for (const nlohmann::json& group : ladder["children"])
        for (const nlohmann::json& piece : group.value("children", nlohmann::json::array())) {
            const auto at = piece["components"][0]["fields"]["anchoredPosition"];
            const std::string name = piece["name"];
            // Outside the rungs group only pieces whose name ends in 0 are used, and each of them
            // adds the place of one rail.
            if (group["name"] == "rungs") where[name] = {at[0].get<float>(), at[1].get<float>()};
            else if (name.back() == '0') rails.push_back(at[0].get<float>());
        }
    // Must hold before going on, because the walk uses rail numbers as indices into this list.
    ASSERT_EQ(rails.size(), 4u);
    for (int layout = 0; layout < 4; ++layout) {
        std::vector<std::pair<float, int>> rungs;  // height, gap between rails gap and gap + 1
        // A layout's clip shows its rungs by switching them on, so only tracks whose first key
        // sets "active" to true count as rungs of this layout.
        for (const nlohmann::json& track : controller["clips"]["ladder_" + std::to_string(layout)]["tracks"])
            if (track["property"] == "active" && track["keys"][0][1] == true) {
                // Cuts the "rungs/" in front of the target to get the plain name. A rung that the
                // template does not have makes the lookup throw and fails the test.
                const glm::vec2 at = where.at(std::string(track["target"]).substr(std::string("rungs/").size()));
                // Finds the first rail to the right of the rung's centre; the gap has the number
                // of the rail on the left. A rung between rails 1 and 2 finds index 2 and gets gap
                // 1.
                const auto right = std::find_if(rails.begin(), rails.end(), [&](float x) { return x > at.x; });
                rungs.emplace_back(at.y, static_cast<int>(right - rails.begin()) - 1);
            }
        // Highest rung first, since y grows upwards and the walk goes down.
        std::sort(rungs.begin(), rungs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::set<int> ends;
        for (int start = 0; start < 4; ++start) {
            // A rung at the current rail's own gap leads right, one at the gap before it leads
            // left, and others are passed by. From rail 1, a rung in gap 1 leads to rail 2, a rung
            // in gap 0 then changes nothing, and a second one in gap 1 leads back to rail 1.
            int rail = start;
            for (const auto& [height, gap] : rungs)
                if (gap == rail) ++rail;
                else if (gap == rail - 1) --rail;
            const nlohmann::json& clip =
                controller["clips"]["trace_" + std::to_string(layout) + "_" + std::to_string(start)];
            // Exactly one event, so that a play pays once. The check stops the test on failure
            // because the first event is read next.
            ASSERT_EQ(clip["events"].size(), 1u);
            EXPECT_EQ(clip["events"][0]["call"], "LadderResult(" + std::to_string(rail) + ")") << layout << start;
            EXPECT_FLOAT_EQ(clip["events"][0]["time"].get<float>(), clip["length"].get<float>()) << "at the clip's end";
            // The drawn path has to agree with the walk too: its first key lies on the starting
            // rail and its last key on the rail reached. Each key is a time followed by the value,
            // whose first number is x.
            for (const nlohmann::json& track : clip["tracks"])
                if (track["property"] == "RectTransform.anchoredPosition") {
                    EXPECT_FLOAT_EQ(track["keys"].front()[1][0].get<float>(), rails[static_cast<std::size_t>(start)]);
                    EXPECT_FLOAT_EQ(track["keys"].back()[1][0].get<float>(), rails[static_cast<std::size_t>(rail)]);
                }
            ends.insert(rail);
        }
        // Four different ends from four starts mean that no prize can be reached twice and none is
        // out of reach.
        EXPECT_EQ(ends.size(), 4u) << "layout " << layout;
    }
}

}  // namespace
}  // namespace tw::test
