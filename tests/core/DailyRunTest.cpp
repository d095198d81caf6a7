// The daily run's ghost walks the day's best beside the player: never drawn in the player's
// own spot, where the see-through copy would sit inside the champion.
#include "core/ChampionFixture.h"
#include "core/DailyRun.h"

namespace tw::test {
namespace {

class DailyGhost : public ChampionScene {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        daily = app.CreateObject("DailyRun")->AddComponent<DailyRun>();
        pm->dailyRun = daily;
        daily->date = "2026-12-26";
        DailyAttemptModel best;
        best.date = daily->date;
        best.score = 2;
        best.championId = "testy";
        for (int i = 0; i < 2; ++i) {
            GhostMove m;
            m.t = 0.2f * static_cast<float>(i);
            m.kind = "walk";
            m.from = {i, 0};
            m.to = {i + 1, 0};
            m.d = 0.18f;
            best.moves.push_back(m);
        }
        daily->best = best;
        daily->ghost = app.CreateObject("DailyGhost");
        Lay(Node(0, 0), 0);
        Lay(Node(1, 0), 1);
        Lay(Node(2, 0), 2);
    }
    // How far apart the ghost and the champion are drawn, on the ground.
    float Apart() const {
        const glm::vec3 g = daily->ghost->transform.position(), c = champion->transform().position();
        return glm::length(glm::vec2(g.x - c.x, g.z - c.z));
    }
    DailyRun* daily = nullptr;
};

TEST_F(DailyGhost, StandsBesideThePlayerAtTheStart_AndWalksItsOwnLineOnceApart) {
    StepFrames(app, 2);
    ASSERT_FALSE(pm->isStarted);
    EXPECT_GT(Apart(), 0.3f) << "both stand on the first cell: the ghost stands aside";
    EXPECT_LT(Apart(), 0.5f) << "still on the first cell";

    // Once the run goes and the ghost walks ahead of a player who stays, it walks the cells' middle.
    pm->isStarted = true;
    StepSeconds(app, 0.6);
    const glm::vec3 g = daily->ghost->transform.position();
    EXPECT_NEAR(g.x, Node(2, 0).WorldCenter().x, 1e-4f);
    EXPECT_NEAR(g.z, Node(2, 0).WorldCenter().z, 1e-4f);
}

struct BesideCase {
    glm::vec3 ghost, player;
    Direction heading;
    float aside;  // how far the drawn ghost stands from its pose, across its heading
};

TEST(GhostBeside, StepsAsideAcrossItsHeadingOnlyAsThePlayerComesNear) {
    const glm::vec3 cell = Node(3, 1).WorldCenter();
    const BesideCase cases[] = {
        {cell, cell, Direction::right, 0.4f},
        {cell, cell, Direction::up, 0.4f},
        {cell, cell, Direction::left, 0.4f},
        {cell, cell, Direction::none, 0.4f},
        {cell, cell + glm::vec3(0.4f, 0.0f, 0.0f), Direction::right, 0.2f},
        {cell, cell + glm::vec3(0.0f, 2.0f, 0.0f), Direction::right, 0.4f},  // height is no distance
        {cell, cell + glm::vec3(0.8f, 0.0f, 0.0f), Direction::right, 0.0f},
        {cell, Node(6, 1).WorldCenter(), Direction::up, 0.0f},
    };
    for (const BesideCase& c : cases) {
        const glm::vec3 drawn = GhostBeside(c.ghost, c.heading, c.player);
        const glm::vec3 moved = drawn - c.ghost;
        EXPECT_NEAR(glm::length(moved), c.aside, 1e-4f) << ToString(c.heading);
        EXPECT_EQ(moved.y, 0.0f);
        const Node ahead = DirectionOffset(c.heading == Direction::none ? Direction::right : c.heading);
        EXPECT_NEAR(moved.x * static_cast<float>(ahead.x) + moved.z * static_cast<float>(ahead.y), 0.0f, 1e-5f)
            << "across the heading, not along it";
    }
}

}  // namespace
}  // namespace tw::test
