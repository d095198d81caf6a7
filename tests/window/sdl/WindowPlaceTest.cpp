// A kept window place comes back where it was when the player can reach it, and onto the
// first screen when not.
#include "platform/sdl/WindowPlace.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct PlaceCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
    // two cases may share one.
    const char* name;
    WindowPlace kept;
    WindowPlace expected;
};

// The screens touch: the second covers x from 1920 to 3199.
const std::vector<ScreenArea> kTwoScreens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

class WindowPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlaceTest, LandsWhereThePlayerCanReachIt) {
    const PlaceCase& c = GetParam();
    const WindowPlace got = OntoAScreen(c.kept, kTwoScreens);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    // Held against the kept place, not the expected one: moving or resizing must leave the flag as
    // it was.
    EXPECT_EQ(got.fullscreen, c.kept.fullscreen);
}

// A lost 540 x 960 window is centred on the first screen: (1920 - 540) / 2 = 690 and (1080 - 960)
// / 2 = 60. OnlyACornerShows has just 40 x 30 pixels in sight (-500 + 540 and 1080 - 1050), too
// few to stay, while HalfOffTheRightEdge runs on into the second screen and keeps its place.
INSTANTIATE_TEST_SUITE_P(
    Window, WindowPlaceTest,
    ::testing::Values(PlaceCase{"OnTheFirstScreen", {100, 50, 540, 960, false}, {100, 50, 540, 960, false}},
                      PlaceCase{"OnTheSecondScreen", {2000, 10, 600, 900, true}, {2000, 10, 600, 900, true}},
                      PlaceCase{"HalfOffTheRightEdge", {1700, 100, 540, 960, false}, {1700, 100, 540, 960, false}},
                      // The monitor it was on has gone.
                      PlaceCase{"OnAScreenNoLongerThere", {4000, 100, 540, 960, false}, {690, 60, 540, 960, false}},
                      PlaceCase{"TitleBarAboveTheScreens", {100, -400, 540, 960, false}, {690, 60, 540, 960, false}},
                      PlaceCase{"OnlyACornerShows", {-500, 1050, 540, 960, false}, {690, 60, 540, 960, false}},
                      PlaceCase{"TallerThanTheScreen", {5000, 0, 540, 2000, false}, {690, 0, 540, 1080, false}},
                      PlaceCase{"TooSmallToPlay", {100, 100, 10, 10, false}, {100, 100, 200, 200, false}}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

// With an empty list there is no first screen to fall back on, so even a negative place must come
// through unchanged.
TEST(WindowPlace, NoScreensKnownLeavesThePlace) {
    const WindowPlace got = OntoAScreen({-3000, -3000, 540, 960, false}, {});
    EXPECT_EQ(got.x, -3000);
    EXPECT_EQ(got.y, -3000);
}

}  // namespace
}  // namespace tw
