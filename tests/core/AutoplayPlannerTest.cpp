// The autoplay champion's choices on made-up stretches of path: one row per situation.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/AutoplayPlanner.h"

namespace tw {
namespace {

// A path heading right from (0,0), one character a cell from x = 1 on:
//   '.' dirt, ' ' nothing (a hole), 'j' a jaw machine still open, 't' thorns up for the first
//   second, 'T' thorns rising in 0.1 s for 0.9 s, 'w' water, 'i' ice, 'u' the path turns up
//   here (the cells after it go up from it).
struct Case {
    const char* path;
    AutoplayChoice expected;
    const char* about;
    double fallsIn = 100.0;  // the block underfoot
};

class AutoplayPlannerTest : public ::testing::TestWithParam<Case> {};

TEST_P(AutoplayPlannerTest, Chooses) {
    const Case& c = GetParam();
    std::map<std::pair<int, int>, CellForecast> cells;
    const std::string path = c.path;
    Node at(0, 0);
    Direction heading = Direction::right;
    CellForecast start;
    start.standing = true;
    start.heading = Direction::right;
    cells[{0, 0}] = start;
    for (std::size_t i = 0; i < path.size() + 8; ++i) {
        at = at + DirectionOffset(heading);
        const char k = i < path.size() ? path[i] : '.';
        if (k == 'u') heading = Direction::up;
        if (k == ' ') continue;
        CellForecast f;
        f.standing = true;
        f.heading = heading;
        f.progress = static_cast<int>(i) + 1;
        if (k == 'j') f.bitesOnLanding = true;
        if (k == 't') f.strikes.push_back({0.0, 1.0, 1});
        if (k == 'T') f.strikes.push_back({0.1, 1.0, 1});
        if (k == 'w') f.spendsNextAction = true;
        if (k == 'i') {
            f.carriesOn = heading;
            f.carryIsSlide = true;
        }
        cells[{at.x, at.y}] = f;
    }
    AutoplaySituation s;
    s.walkDuration = 0.18f;
    s.hp = 3;
    s.fallTime = c.fallsIn;
    s.cell = [&cells](Node n) -> const CellForecast* {
        const auto it = cells.find({n.x, n.y});
        return it == cells.end() ? nullptr : &it->second;
    };
    const AutoplayPlan plan = PlanAutoplay(s);
    EXPECT_EQ(plan.now, c.expected) << c.about;
    EXPECT_TRUE(plan.survives) << c.about;
    EXPECT_EQ(plan.damage, 0) << c.about;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AutoplayPlannerTest,
    ::testing::Values(Case{". ...", AutoplayChoice::step, "a hole two ahead: step, then jump it"},
                      Case{" ....", AutoplayChoice::jump, "a hole just ahead: jump it"},
                      Case{"j....", AutoplayChoice::jump, "an open jaw: jump over it"},
                      Case{"t u..", AutoplayChoice::wait, "raised thorns with a hole behind: wait them out"},
                      Case{"u....", AutoplayChoice::step, "the path turns on the next block: a jump would leave it"},
                      Case{"T u..", AutoplayChoice::wait, "thorns about to rise: do not step under them"},
                      Case{"t....", AutoplayChoice::jump, "the ground gives soon: jump the thorns", 0.3}),
    [](const ::testing::TestParamInfo<Case>& p) { return "Case" + std::to_string(p.index); });

}  // namespace
}  // namespace tw
