// Which solid batch may be drawn after the others without changing the picture: only one that
// lies wholly behind them, so that surfaces meeting at equal depths still show the same one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/GlScenePass.h"

namespace tw::gl {
namespace {

struct Case {
    std::string name;
    std::vector<glm::vec2> ranges;  // per batch: nearest and farthest item centre
    std::size_t behind;
};

TEST(DrawOrderTest, OnlyABatchBehindEveryOtherOneMovesLast) {
    const std::vector<Case> cases = {
        {"backdrop below the path", {{2, 9}, {30, 30}, {1, 12}}, 1},
        {"backdrop already last", {{2, 9}, {1, 12}, {30, 30}}, 2},
        // A falling block beyond the backdrop: the backdrop no longer lies behind everything.
        {"something farther than the backdrop", {{2, 40}, {30, 30}, {1, 12}}, kNoBatch},
        {"overlapping ranges", {{2, 9}, {8, 20}}, kNoBatch},
        {"touching at equal depth", {{2, 9}, {9, 15}}, kNoBatch},
        {"the farthest item is in the batch behind", {{2, 9}, {10, 50}, {3, 8}}, 1},
        {"one batch", {{5, 6}}, kNoBatch},
        {"none", {}, kNoBatch},
    };
    for (const Case& c : cases) EXPECT_EQ(BehindTheRest(c.ranges), c.behind) << c.name;
}

}  // namespace
}  // namespace tw::gl
