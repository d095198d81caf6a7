#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/Navigation.h"

namespace tw {
namespace {

// A screen like the title: a small button top left, two round buttons beside the champion,
// the big PLAY with FREE PLAY under it, and a row of three at the bottom a few pixels uneven.
const std::vector<UiRect> kScreen = {
    {24, 1022, 88, 88},    // 0 more
    {34, 503, 130, 130},   // 1 champion
    {626, 503, 130, 130},  // 2 gacha
    {115, 140, 560, 180},  // 3 play
    {205, 36, 380, 84},    // 4 free play
};
const std::vector<UiRect> kRow = {{18, -342, 104, 104}, {262, -355, 136, 136}, {408, -342, 104, 104}};

struct Case {
    const char* what;
    const std::vector<UiRect>* widgets;
    std::size_t from;
    MoveDirection direction;
    std::optional<std::size_t> expected;
};

TEST(NavigationTest, MovesToTheNeighbourOnTheScreen) {
    const Case cases[] = {
        {"down from play to free play", &kScreen, 3, MoveDirection::down, 4},
        {"up from free play to play", &kScreen, 4, MoveDirection::up, 3},
        {"right from champion to gacha, past play", &kScreen, 1, MoveDirection::right, 2},
        {"up from the champion to the top corner", &kScreen, 1, MoveDirection::up, 0},
        {"down from the bottom wraps to the top", &kScreen, 4, MoveDirection::down, 0},
        {"left from the leftmost wraps along its own row", &kScreen, 1, MoveDirection::left, 2},
        {"a taller button in the row is not above its neighbours", &kRow, 0, MoveDirection::up, std::nullopt},
        {"right along an uneven row", &kRow, 0, MoveDirection::right, 1},
        {"right from the end of a row wraps to its start", &kRow, 2, MoveDirection::right, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextInDirection(*c.widgets, c.from, c.direction), c.expected) << c.what;
}

TEST(NavigationTest, NothingToMoveTo) {
    EXPECT_EQ(NextInDirection({}, 0, MoveDirection::up), std::nullopt);
    EXPECT_EQ(NextInDirection({{0, 0, 10, 10}}, 0, MoveDirection::up), std::nullopt);
    EXPECT_EQ(NextInDirection(kScreen, 9, MoveDirection::up), std::nullopt);
}

TEST(NavigationTest, TheFocusLandsOnTheMainAction) {
    EXPECT_EQ(FirstFocus(kScreen), 3u);
    EXPECT_EQ(FirstFocus({}), std::nullopt);
    // Of equal switches, the top one; of a level row of them, the left one.
    EXPECT_EQ(FirstFocus({{122, 547, 545, 90}, {122, 852, 545, 90}, {122, 649, 545, 90}}), 1u);
    EXPECT_EQ(FirstFocus({{400, 10, 50, 50}, {100, 10, 50, 50}}), 1u);
}

}  // namespace
}  // namespace tw
