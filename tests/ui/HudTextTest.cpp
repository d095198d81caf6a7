/*
 * Checks the functions that turn numbers into HUD and game-over texts, a clear bonus and the
 * collapse timing. No app or scene is built: each test passes plain values and compares the
 * result, so a failure points straight at the function. Tables feed the run clock and the collapse
 * timing, where the edges matter; the other functions get a few direct calls around their
 * thresholds.
 */
#include <gtest/gtest.h>

#include "core/PlayManager.h"
#include "ui/GameOverPanel.h"
#include "ui/MainPanel.h"
#include "ui/UIManager.h"

namespace tw {
namespace {

struct TimeCase {
    float seconds;
    const char* text;
};

class RunTimeTest : public ::testing::TestWithParam<TimeCase> {};

// The point stays even when no hundredths follow it, so 65 seconds reads "01:05." and not "01:05".
TEST_P(RunTimeTest, MinutesSecondsAndHundredthsWithoutTrailingZeros) {
    EXPECT_EQ(FormatRunTime(GetParam().seconds), GetParam().text);
}

// Minutes wrap at the hour: 3660 seconds are 61 minutes and show as "01:00.".
INSTANTIATE_TEST_SUITE_P(Times, RunTimeTest,
                         ::testing::Values(TimeCase{0.0f, "00:00."}, TimeCase{65.25f, "01:05.25"},
                                           TimeCase{65.5f, "01:05.5"}, TimeCase{65.0f, "01:05."},
                                           TimeCase{3599.99f, "59:59.99"}, TimeCase{3660.0f, "01:00."},
                                           TimeCase{0.02f, "00:00.02"}, TimeCase{0.1f, "00:00.1"}));

// The clock shows the hundredths that have passed: they are cut, never rounded up, so the
// seconds do not tick over early. A time that is a float hair short of a whole hundredth
// (as times summed from fixed steps are) still shows that hundredth.
INSTANTIATE_TEST_SUITE_P(Cut, RunTimeTest,
                         ::testing::Values(TimeCase{59.999f, "00:59.99"}, TimeCase{65.256f, "01:05.25"},
                                           TimeCase{0.995f, "00:00.99"}, TimeCase{119.9999f, "02:00."},
                                           TimeCase{0.9999999f, "00:01."}, TimeCase{0.9994f, "00:00.99"}));

// Adding 0.02f three thousand times gathers float error, so the sum need not be exactly 60; the
// text must still read a full minute.
TEST(HudTextTest, TimerSummedFromFixedStepsShowsWholeSeconds) {
    float time = 0.0f;
    for (int i = 0; i < 50 * 60; ++i) time += 0.02f;  // one minute of fixed steps
    EXPECT_EQ(FormatRunTime(time), "01:00.");
}

// The counter prints the number as it is, even above 5 or below zero. The play label switches at
// zero: a balance of 0 or -2 announces ads, while 1 offers the ticket.
TEST(HudTextTest, TicketCounterAndPlayLabel) {
    EXPECT_EQ(TicketText(10), "Ticket 10/5");
    EXPECT_EQ(TicketText(-2), "Ticket -2/5");
    const std::string ads = "Play\n<color=#FFC600><size=40>Ads after run</size></color>";
    EXPECT_EQ(PlayButtonText(0), ads);
    EXPECT_EQ(PlayButtonText(-2), ads);
    EXPECT_EQ(PlayButtonText(1), "Play\n<color=#FFC600><size=40>USE 1 Ticket</size></color>");
}

TEST(HudTextTest, BestScoreLabel) { EXPECT_EQ(BestScoreText(0), "<size=50>TOP</size> <size=70>0</size>"); }

// The comparison is strict: 200 coins against a price of 200 still gets the "to go" text, with 0
// left, and 201 gets the offer.
TEST(GameOverTextTest, GachaOfferNeedsMoreThanThePrice) {
    EXPECT_EQ(GachaOfferText(201, 200), "Gacha Box Now!");
    EXPECT_EQ(GachaOfferText(200, 200), "Gacha Box\n<size=44>(0 Coin To Go)</size>");
    EXPECT_EQ(GachaOfferText(150, 200), "Gacha Box\n<size=44>(50 Coin To Go)</size>");
}

// Ten seconds a map; each whole second to spare is worth ten points.
TEST(GameOverTextTest, ACampaignClearedInTimeEarnsABonus) {
    // Five maps allow 50 seconds; 50 - 31.5 leaves 18.5, cut to 18 whole seconds, so 180 points.
    // At 49.9 the tenth to spare is cut to nothing.
    EXPECT_EQ(ClearBonus(5, 31.5f), 180);
    EXPECT_EQ(ClearBonus(5, 49.9f), 0);
    EXPECT_EQ(ClearBonus(5, 50.0f), 0);
    EXPECT_EQ(ClearBonus(5, 75.0f), 0) << "a slow clear earns nothing, never a penalty";
    EXPECT_EQ(ClearBonus(0, 0.0f), 0);
}

// The first argument is the time already passed, the second the full wait. Part minutes round up:
// 3570 of 3600 seconds leaves 30, shown as 1 minute, and the countdown goes once nothing is left.
TEST(GameOverTextTest, GiftCountsDownInWholeMinutes) {
    EXPECT_EQ(GiftTimeText(0, 3600), "Gift with Ads\n<size=44>(60 Minute Left)</size>");
    EXPECT_EQ(GiftTimeText(59 * 60 + 30, 3600), "Gift with Ads\n<size=44>(1 Minute Left)</size>");
    EXPECT_EQ(GiftTimeText(3600, 3600), "Gift with Ads");
}

struct TimingCase {
    int progress;
    float seconds;
};

class CollapseTimingTest : public ::testing::TestWithParam<TimingCase> {};

// Both times must shrink together. The comparison has a small tolerance because tenths are not
// exact in float.
TEST_P(CollapseTimingTest, ShortensByATenthEveryFiftyBlocks) {
    const CollapseTiming t = CollapseTimingFor(GetParam().progress);
    EXPECT_NEAR(t.delay, GetParam().seconds, 1e-5f);
    EXPECT_NEAR(t.shiveringDuration, GetParam().seconds, 1e-5f);
}

// At 250 five steps have gone, 1.5 - 0.5 = 1.0. The floor of 0.5 is reached at 500 and holds at
// 5000, while negative progress stays at 1.5 and never lengthens the time.
INSTANTIATE_TEST_SUITE_P(Progress, CollapseTimingTest,
                         ::testing::Values(TimingCase{0, 1.5f}, TimingCase{49, 1.5f}, TimingCase{50, 1.4f},
                                           TimingCase{99, 1.4f}, TimingCase{250, 1.0f}, TimingCase{500, 0.5f},
                                           TimingCase{5000, 0.5f}, TimingCase{-49, 1.5f}, TimingCase{-60, 1.5f}));

}  // namespace
}  // namespace tw
