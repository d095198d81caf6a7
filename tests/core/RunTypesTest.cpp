/*
 * Checks the small value types of a run: grid cells, headings and the text names of the enums.
 * Cells are tested for text, arithmetic, hashing and their place in the world, where grid y
 * becomes world z. Headings are then checked against those cells, so that offset, yaw and rotation
 * describe the same direction. No app or scene is needed, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/RunTypes.h"
#include "platform/scene/Math.h"

namespace tw {
namespace {

TEST(NodeTest, TextFormKeepsSignsAndHasNoBlanks) {
    EXPECT_EQ(Node().ToString(), "(0,0)");
    EXPECT_EQ(Node(3, -1).ToString(), "(3,-1)");
    EXPECT_EQ(Node(-2, 5).ToString(), "(-2,5)");
    // The smallest int is written as a subtraction because 2147483648 on its own does not fit an
    // int.
    EXPECT_EQ(Node(-2147483647 - 1, 2147483647).ToString(), "(-2147483648,2147483647)");
}

TEST(NodeTest, ArithmeticAndEquality) {
    EXPECT_EQ(Node(2, 7) - Node(2, 7), Node());
    EXPECT_EQ(Node(1, -2) + Node(-4, 6), Node(-3, 4));
    EXPECT_NE(Node(1, 2), Node(2, 1));
    Node n(4, 4);
    n += DirectionOffset(Direction::up);
    EXPECT_EQ(n, Node(4, 5));
    EXPECT_EQ(Node(4, 4) + DirectionOffset(Direction::left), Node(3, 4));
}

// The cells use the same two numbers with their order or signs changed, which a careless mix of x
// and y would confuse.
TEST(NodeTest, HashTellsTransposedCellsApart) {
    std::unordered_set<Node> cells{{1, 2}, {2, 1}, {-1, 2}, {1, -2}};
    EXPECT_EQ(cells.size(), 4u);
    EXPECT_TRUE(cells.count(Node(2, 1)));
}

// Half a cell is added on both axes, also for negative cells: 3 becomes 3.5 and -2 becomes -1.5,
// not -2.5. The height stays 0.
TEST(NodeTest, WorldCentreOfACell) {
    const glm::vec3 c = Node(3, -2).WorldCenter();
    EXPECT_FLOAT_EQ(c.x, 3.5f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    EXPECT_FLOAT_EQ(c.z, -1.5f);
}

struct HeadingCase {
    Direction direction;
    Node offset;
    // Degrees about the vertical axis, counted from +z towards +x, so right is 90 and left 270.
    float yaw;
};

class HeadingTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(HeadingTest, OffsetYawAndRotationAgree) {
    const HeadingCase& c = GetParam();
    EXPECT_EQ(DirectionOffset(c.direction), c.offset);
    EXPECT_FLOAT_EQ(DirectionYaw(c.direction), c.yaw);
    // The rotation turns the forward axis (+z, grid +y) onto the cell offset.
    const glm::vec3 forward = DirectionRotation(c.direction) * glm::vec3(0, 0, 1);
    // none and random have no offset and leave the forward axis where it is, so there is no
    // direction to compare.
    if (c.offset != Node()) {
        EXPECT_NEAR(forward.x, static_cast<float>(c.offset.x), 1e-5f);
        EXPECT_NEAR(forward.z, static_cast<float>(c.offset.y), 1e-5f);
    }
    // And the offset leads from a cell to the neighbour whose centre lies that way.
    const glm::vec3 step = (Node(5, 5) + c.offset).WorldCenter() - Node(5, 5).WorldCenter();
    EXPECT_FLOAT_EQ(step.x, static_cast<float>(c.offset.x));
    EXPECT_FLOAT_EQ(step.z, static_cast<float>(c.offset.y));
}

INSTANTIATE_TEST_SUITE_P(Directions, HeadingTest,
                         ::testing::Values(HeadingCase{Direction::none, {0, 0}, 0},
                                           HeadingCase{Direction::up, {0, 1}, 0},
                                           HeadingCase{Direction::right, {1, 0}, 90},
                                           HeadingCase{Direction::down, {0, -1}, 180},
                                           HeadingCase{Direction::left, {-1, 0}, 270},
                                           HeadingCase{Direction::random, {0, 0}, 0}));

TEST(HeadingTest, NoneIsTheIdentityRotation) {
    const glm::quat q = DirectionRotation(Direction::none);
    // The absolute value is taken because q and -q stand for the same rotation.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f);
}

// Right turns run up, right, down, left and back to up, so the step from left to up tests the
// wrap-around. none has no neighbour and stays none.
TEST(HeadingTest, TurnsGoRoundTheCompass) {
    EXPECT_EQ(TurnRight(Direction::up), Direction::right);
    EXPECT_EQ(TurnRight(Direction::left), Direction::up);
    EXPECT_EQ(TurnLeft(Direction::up), Direction::left);
    EXPECT_EQ(TurnLeft(Direction::right), Direction::up);
    EXPECT_EQ(Opposite(Direction::down), Direction::up);
    EXPECT_EQ(TurnRight(Direction::none), Direction::none);
}

TEST(RunTypesTest, MemberNamesMatchTheirValues) {
    EXPECT_EQ(ToString(PlaySceneState::gameover), "gameover");
    EXPECT_EQ(ToString(PlaySceneState::obtain), "obtain");
    EXPECT_EQ(ToString(PlayerInput::jump), "jump");
    EXPECT_EQ(ToString(DamageType::fire), "fire");
    EXPECT_EQ(ToString(PlayMode::infinity), "infinity");
    EXPECT_EQ(ToString(HeartStatus::half), "half");
    EXPECT_EQ(ToString(ContinueType::ads), "ads");
    EXPECT_EQ(ToString(MoveType::knockback), "knockback");
    EXPECT_EQ(ToString(Direction::left), "left");
    // A value that matches no enumerator gives empty text.
    EXPECT_EQ(ToString(static_cast<Direction>(42)), "");
}

}  // namespace
}  // namespace tw
