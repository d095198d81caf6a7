// A champion's death and the moves around it: what is still taken after a death, what a move
// that outlives the champion does, and the heading after an ice slide onto a turn.
#include "core/ChampionFixture.h"

namespace tw::test {
namespace {

class DeadChampion : public ChampionScene {
protected:
    void Play() {
        pm->isStarted = true;
        pm->playSceneState = PlaySceneState::play;
    }
    void StepUntil(const std::function<bool()>& condition, int maxFrames = 120) {
        for (int i = 0; i < maxFrames && !condition(); ++i) StepFrames(app, 1);
    }
};

// A tap queued while the champion walks off the path is not taken by the dead champion: the
// game-over screen keeps its state, so the run timer stays stopped.
TEST_F(DeadChampion, ATapQueuedAtTheMomentOfDeathIsNeverTaken) {
    Lay(Node(0, 0), 0);  // nothing beyond: the first step falls
    Play();
    Tap(PlayerInput::step);
    StepFrames(app, 1);
    ASSERT_TRUE(champion->isMoving);
    Tap(PlayerInput::step);
    ASSERT_EQ(pm->actionQueue.size(), 1u);

    StepUntil([this] { return champion->isDead; });
    ASSERT_TRUE(champion->isDead);
    EXPECT_TRUE(pm->actionQueue.empty());
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
    const float time = pm->time;
    StepFrames(app, 30);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
    EXPECT_FLOAT_EQ(pm->time, time);
}

// Thorns rise under an ice slide: the slide ends on a frozen path, where no landing rule runs.
TEST_F(DeadChampion, AMoveThatEndsAfterTheDeathRunsNoLandingRules) {
    Lay(Node(1, 0), 1);
    Lay(Node(2, 0), 2, Direction::right, TerrainGid::ice);
    BlockComponent* slideTarget = Lay(Node(3, 0), 3);
    Lay(Node(4, 0), 4);
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    Play();

    champion->MoveChampion(Node(1, 0), Node(2, 0), MoveType::walk, false);
    StepUntil([this] { return champion->isSliping; });
    ASSERT_TRUE(champion->isSliping);
    champion->TakeDamage(champion->currentHp, DamageType::trap);
    ASSERT_TRUE(champion->isDead);
    const int score = pm->score;
    StepUntil([this] { return !champion->isMoving; });
    StepFrames(app, 2);

    EXPECT_FALSE(slideTarget->isCollapsing) << "no collapse starts after StopCollapse froze the path";
    EXPECT_EQ(pm->score, score);
    EXPECT_EQ(champion->progress, 2);
    EXPECT_FALSE(champion->isSliping) << "a continue must find the champion able to take taps";
}

// The slide lasts two thirds of a move, the turn onto the new heading a whole one: a tap in
// between already follows the path.
TEST_F(DeadChampion, ATapRightAfterAnIceSlideOntoATurnFollowsThePath) {
    Lay(Node(1, 0), 1);
    Lay(Node(2, 0), 2, Direction::right, TerrainGid::ice);
    Lay(Node(3, 0), 3, Direction::up, TerrainGid::dirt, PathDirection::turnleft);
    Lay(Node(3, 1), 4, Direction::up);
    Lay(Node(3, 2), 5, Direction::up);
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    Play();

    Tap(PlayerInput::step);
    StepUntil([this] { return champion->isSliping; });
    StepUntil([this] { return !champion->isSliping; });
    ASSERT_EQ(champion->origin, Node(3, 0));
    ASSERT_TRUE(champion->isRotating) << "the body is still turning when the slide is over";
    Tap(PlayerInput::step);
    Settle();
    EXPECT_EQ(champion->origin, Node(3, 1));
    EXPECT_FALSE(champion->isDead);
}

}  // namespace
}  // namespace tw::test
