// The champion's moves and what happens when it lands: falls and holes, score, path growth,
// the collapse of the blocks it leaves, items, water, ice and magma.
#include <cmath>

#include "core/ChampionFixture.h"

namespace tw::test {
namespace {

using Landing = ChampionScene;

// --- falls ---------------------------------------------------------------------------------

struct FallCase {
    const char* name;
    Node start;
    Node target;
    MoveType move;
    int emptyAt;     // x of an empty (hole) block on the row, or -1
    Node tombstone;  // where the stone is dropped
    // How far the path's last index moved. Each row of the table expects 0: a landing that kills
    // must not make the path grow.
    int blocksAdded;

    friend void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }
};

class Falls : public Landing, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falls, KillAtOnceAndDropTheTombstoneWhereThePathWent) {
    const FallCase& c = GetParam();
    // Four blocks in a straight line, with each block's index equal to its x. A hole is a real
    // block with empty terrain, so it counts as part of the path, unlike the cells beyond the end.
    for (int x = 0; x < 4; ++x)
        Lay(Node(x, 0), x, Direction::right, x == c.emptyAt ? TerrainGid::empty : TerrainGid::dirt);
    champion->InitChampionComponent(c.start, Direction::right);
    champion->isInvincible = true;  // a fall lands even so
    const int blocksBefore = path->lastBlockIndex;

    Move(c.target, c.move);
    // Time for late effects to show. A good jump adds its second block only after a delay, so
    // checking at once could miss a block wrongly added.
    StepFrames(app, 12);

    EXPECT_TRUE(champion->isDead);
    EXPECT_EQ(champion->currentHp, 0);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
    EXPECT_TRUE(champion->animator->IsTriggerSet("dead_drop"));
    EXPECT_EQ(Tombstones(), std::vector<Node>{c.tombstone});
    EXPECT_EQ(path->lastBlockIndex - blocksBefore, c.blocksAdded);
}

// When there is no block to land on, the stone follows the departure block's heading and not the
// cell reached. A step from (1,0) to (1,1) leaves it at (2,0), because block (1,0) heads right.
// For a hole at (2,0) both the step and the jump put it at (1,0).
INSTANTIATE_TEST_SUITE_P(
    Champion, Falls,
    ::testing::Values(
        // Off the end of the path: one cell ahead of the departure block, in its direction.
        FallCase{"StepOffTheEnd", Node(3, 0), Node(4, 0), MoveType::walk, -1, Node(4, 0), 0},
        // A jump off the end: the cell jumped over, which is where the path would have gone.
        FallCase{"JumpOffTheEnd", Node(2, 0), Node(4, 0), MoveType::jump, -1, Node(3, 0), 0},
        // A step off the side of the path.
        FallCase{"StepOffTheSide", Node(1, 0), Node(1, 1), MoveType::walk, -1, Node(2, 0), 0},
        // Into a hole: one cell back along the path; no block is added.
        FallCase{"StepIntoAHole", Node(1, 0), Node(2, 0), MoveType::walk, 2, Node(1, 0), 0},
        FallCase{"JumpIntoAHole", Node(0, 0), Node(2, 0), MoveType::jump, 2, Node(1, 0), 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(Landing, AFallOnADeadChampionStillDropsTheTombstoneButHurtsNoMore) {
    LayRow(2);
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    // The trap kills on the path and drops the first stone on the champion's own cell, (1,0). The
    // fall below has to replace that stone, not add a second one.
    champion->TakeDamage(3, DamageType::trap);
    ASSERT_TRUE(champion->isDead);
    const std::size_t stones = Tombstones().size();
    StepFrames(app, 2);

    // OnMoveComplete is called directly, without a move to carry the champion, so the origin has
    // to be set by hand first.
    champion->origin = Node(2, 0);  // landed off the end of the path
    champion->OnMoveComplete(Node(1, 0), Node(2, 0), MoveType::walk, false);
    StepFrames(app, 2);

    EXPECT_EQ(champion->currentHp, 0);
    // One stone stands at a time: the fall's, where the path would have gone on.
    EXPECT_EQ(stones, 1u);
    EXPECT_EQ(Tombstones(), std::vector<Node>{Node(2, 0)});
}

// --- score -----------------------------------------------------------------------------

struct ScoreCase {
    const char* name;
    int fromProgress;
    int toProgress;
    MoveType move;
    // The rows keep the score equal to the progress left, so the expected score equals the
    // progress reached.
    int scoreBefore;
    int scoreAfter;
    bool scoreShown;
    bool chime;

    friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }
};

class Scores : public Landing, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Scores, GrowByThePathDistanceAndChimeAcrossFifty) {
    const ScoreCase& c = GetParam();
    const Node from(0, 0);
    const Node to = c.move == MoveType::jump ? Node(2, 0) : Node(1, 0);
    Lay(from, c.fromProgress);
    // The cell jumped over gets a block as well, so the path has no gap under the jump.
    if (c.move == MoveType::jump) Lay(Node(1, 0), c.fromProgress + 1);
    Lay(to, c.toProgress);
    pm->score = c.scoreBefore;
    pm->uiManager->text_score = app.CreateObject("score")->AddComponent<Text>();
    // A marker text: if it is still there after the move, the score display was never written.
    pm->uiManager->text_score->text = "unchanged";
    champion->InitChampionComponent(from, Direction::right);
    Sounds();

    Move(to, c.move);

    // The score changes by the difference in progress, not by the number of moves: 11 to 13 adds
    // 2, and 20 to 19 takes 1 away.
    EXPECT_EQ(pm->score, c.scoreAfter);
    EXPECT_EQ(pm->uiManager->text_score->text, c.scoreShown ? std::to_string(c.scoreAfter) : "unchanged");
    EXPECT_EQ(Has(Sounds(), "score"), c.chime);
}

// The chime compares progress modulo 50 before and after. From 49 to 51 the remainder drops from
// 49 to 1 and chimes; from 50 to 52 it rises from 0 to 2 and stays quiet. Backwards, 20 to 19
// drops and chimes, while 50 to 49 rises from 0 to 49 and does not.
INSTANTIATE_TEST_SUITE_P(Champion, Scores,
                         ::testing::Values(ScoreCase{"WalkScoresOne", 10, 11, MoveType::walk, 10, 11, true, false},
                                           ScoreCase{"JumpScoresTwo", 11, 13, MoveType::jump, 11, 13, true, false},
                                           ScoreCase{"JumpFrom49To51Chimes", 49, 51, MoveType::jump, 49, 51, true, true},
                                           ScoreCase{"JumpFrom50To52IsQuiet", 50, 52, MoveType::jump, 50, 52, true, false},
                                           ScoreCase{"WalkOntoFiftyChimes", 49, 50, MoveType::walk, 49, 50, true, true},
                                           ScoreCase{"EqualProgressShowsNothing", 30, 30, MoveType::walk, 30, 30, false, false},
                                           // A forced move back down the path lowers the score and shows
                                           // nothing; the chime compares the remainders, so any fall of
                                           // the remainder chimes, going back across fifty too.
                                           ScoreCase{"KnockedBackShowsNothing", 20, 19, MoveType::knockback, 20, 19, false, true},
                                           ScoreCase{"KnockedBackFrom51To50Chimes", 51, 50, MoveType::knockback, 51, 50, false, true},
                                           ScoreCase{"KnockedBackFrom50To49IsQuiet", 50, 49, MoveType::knockback, 50, 49, false, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(Landing, ProgressFollowsTheBlockLandedOn) {
    Lay(Node(0, 0), 0);
    // The progress jumps from 0 to 7 between neighbouring cells, which shows that the champion
    // copies the block's number and does not count its own steps.
    Lay(Node(1, 0), 7);
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(champion->progress, 7);
    EXPECT_EQ(champion->origin, Node(1, 0));
    EXPECT_FLOAT_EQ(champion->transform().position().x, 1.5f);
    EXPECT_FLOAT_EQ(champion->transform().position().z, 0.5f);
}

// --- path growth and collapse -----------------------------------------------------------

TEST_F(Landing, AStepAddsOneBlockAndStartsTheLandingBlocksCollapse) {
    LayRow(4);
    // The blocks are fetched before the move, so the checks afterwards look at the same objects
    // even if the path has changed in the meantime.
    BlockComponent* departure = path->GetBlockComponent(Node(0, 0));
    BlockComponent* landing = path->GetBlockComponent(Node(1, 0));
    const int before = path->lastBlockIndex;

    Move(Node(1, 0), MoveType::walk);
    StepFrames(app, 10);

    EXPECT_EQ(path->lastBlockIndex - before, 1);
    EXPECT_TRUE(landing->isCollapsing);
    EXPECT_FALSE(departure->isCollapsing);  // the first action's collapse is the controller's
}

// The jump goes from (1,0) over (2,0) to (3,0). The path grows by as many blocks as the jump
// covers cells, and the block passed over has to collapse as well, since no landing will ever
// start it.
TEST_F(Landing, AJumpAddsTwoBlocksAndCollapsesTheBlockJumpedOver) {
    LayRow(5);
    BlockComponent* over = path->GetBlockComponent(Node(2, 0));
    BlockComponent* landing = path->GetBlockComponent(Node(3, 0));
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    const int before = path->lastBlockIndex;

    Move(Node(3, 0), MoveType::jump);
    StepFrames(app, 2);
    // Only one of the two blocks may be there after two frames. If both came at once, this check
    // would fail although the final count was right.
    EXPECT_EQ(path->lastBlockIndex - before, 1);  // the second block comes 0.1 s later
    StepSeconds(app, 0.15);

    EXPECT_EQ(path->lastBlockIndex - before, 2);
    EXPECT_TRUE(landing->isCollapsing);
    EXPECT_TRUE(over->isCollapsing);
    // The collapse is limited to the landing block and the one jumped over. The block ahead and
    // the block left behind must both stay still.
    EXPECT_FALSE(path->GetBlockComponent(Node(4, 0))->isCollapsing);
    EXPECT_FALSE(path->GetBlockComponent(Node(1, 0))->isCollapsing);
}

TEST_F(Landing, AJumpDownThePathCollapsesTheCellBetweenTruncatingTowardZero) {
    // A jump heading down from (0,1) to (0,-1) passes over (0,0).
    Lay(Node(0, 1), 0, Direction::down);
    // The cell between is the halfway point of the two ends: (1 + -1) / 2 = 0 on the second axis,
    // with 0 on the first.
    BlockComponent* over = Lay(Node(0, 0), 1, Direction::down);
    Lay(Node(0, -1), 2, Direction::down);
    champion->InitChampionComponent(Node(0, 1), Direction::down);

    Move(Node(0, -1), MoveType::jump);

    // No frames are stepped after the move, so the collapse of the block jumped over must have
    // begun by the time the landing is handled.
    EXPECT_TRUE(over->isCollapsing);
}

// The landing block's collapse is timed by the progress the champion came from: leaving
// progress 99 for 100 gives 1.4 s + 1.4 s, not the 1.3 s + 1.3 s of progress 100.
TEST_F(Landing, CollapseTimingComesFromTheBlockLeft) {
    Lay(Node(0, 0), 99);
    BlockComponent* landing = Lay(Node(1, 0), 100);
    // Set by hand because the timing reads the champion's progress, not the number of the block
    // under it.
    champion->progress = 99;
    Move(Node(1, 0), MoveType::walk);
    champion->InitChampionComponent(Node(5, 5), Direction::right);  // out of the block's way

    // The two waits separate the timings. Progress 99 gives 1.4 + 1.4 = 2.8 s, so the block stands
    // at 2.7 s and is gone at 2.9 s. Progress 100 would give 1.3 + 1.3 = 2.6 s and fail the first
    // check.
    StepSeconds(app, 2.7);
    EXPECT_FALSE(landing->isCollapsed);
    StepSeconds(app, 0.2);
    EXPECT_TRUE(landing->isCollapsed);
}

// --- items ------------------------------------------------------------------------------

TEST_F(Landing, ACoinGoesToTheRunAndShowsInTheWalletText) {
    LayRow(3);
    PlayerManager* player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    // The wallet's 120 coins and the run's gain are kept apart: the pick-up goes to addCoin, and
    // the text shows the wallet with the gain behind it in a smaller size.
    player->coin = 120;
    const Ref<ItemComponent> coin = PlaceItem(*path->GetBlockComponent(Node(1, 0)), ItemType::coin, 3.9f, "coin");

    Move(Node(1, 0), MoveType::walk);

    EXPECT_EQ(pm->addCoin, 3);  // the value truncates toward zero
    EXPECT_EQ(coinText->text, "120<size=50>+3</size>");
    EXPECT_TRUE(Has(Sounds(), "coin"));
    // The path's item lookup and the block's own hasItem flag are two records of the same item.
    // Both have to be cleared, or they would disagree about the cell.
    EXPECT_EQ(path->GetItemComponent(Node(1, 0)), nullptr);
    EXPECT_FALSE(path->GetBlockComponent(Node(1, 0))->hasItem);
    ASSERT_EQ(Labels().size(), 1u);
    EXPECT_EQ(Labels()[0]->text->text, "+3");
    EXPECT_EQ(Labels()[0]->text->color, (Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
    EXPECT_EQ(Labels()[0]->outline->effectColor, Color::Black());
    StepFrames(app, 1);
    // The reference may be empty or may point to an inactive object; either way the coin is no
    // longer in play.
    EXPECT_FALSE(coin && coin->gameObject().activeInHierarchy());  // back to the pool
}

TEST_F(Landing, AGemGoesToTheRunInTheGemColour) {
    LayRow(3);
    PlayerManager* player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    player->gem = 4;
    PlaceItem(*path->GetBlockComponent(Node(1, 0)), ItemType::gem, 1.0f);

    Move(Node(1, 0), MoveType::walk);

    EXPECT_EQ(pm->addGem, 1);
    EXPECT_EQ(gemText->text, "4<size=50>+1</size>");
    ASSERT_EQ(Labels().size(), 1u);
    EXPECT_EQ(Labels()[0]->text->color, pm->uiManager->color_gem);
    // A gem's label is outlined in white where a coin's is outlined in black, so the outline is
    // chosen by the kind of item as well as the colour.
    EXPECT_EQ(Labels()[0]->outline->effectColor, Color::White());
}

struct HeartCase {
    const char* name;
    int hpBefore;
    float value;
    int hpAfter;
    int score;  // after a walk worth 1
    bool label;

    friend void PrintTo(const HeartCase& c, std::ostream* os) { *os << c.name; }
};

class Hearts : public Landing, public ::testing::WithParamInterface<HeartCase> {};

// A heart at full health is turned into score: 1 for the walk plus 5 gives 6, with no label. With
// any health missing it heals and the score stays at the walk's 1.
TEST_P(Hearts, HealOrScoreAtFullHealth) {
    const HeartCase& c = GetParam();
    LayRow(3);
    champion->currentHp = c.hpBefore;
    PlaceItem(*path->GetBlockComponent(Node(1, 0)), ItemType::hp, c.value);

    Move(Node(1, 0), MoveType::walk);

    EXPECT_EQ(champion->currentHp, c.hpAfter);
    EXPECT_EQ(pm->score, c.score);
    ASSERT_EQ(Labels().size(), c.label ? 1u : 0u);
    if (c.label) {
        // The label shows the item's value, not the health gained: a heart worth 5 taken at 1 of 3
        // shows +5 although only 2 are restored.
        EXPECT_EQ(Labels()[0]->text->text, "+" + std::to_string(static_cast<int>(c.value)));
        EXPECT_EQ(Labels()[0]->text->color, (Color{0, 1, 0, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Champion, Hearts,
                         ::testing::Values(HeartCase{"FullHealthScoresFive", 3, 1.0f, 3, 6, false},
                                           HeartCase{"OneMissingHeals", 2, 1.0f, 3, 1, true},
                                           HeartCase{"HealingStopsAtMax", 1, 5.0f, 3, 1, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// An item kind the landing has no effect for must still leave the path, or it would stay on a
// block the champion has already visited.
TEST_F(Landing, AnItemOfAnotherKindIsRemovedWithoutEffect) {
    LayRow(3);
    PlaceItem(*path->GetBlockComponent(Node(1, 0)), ItemType::shield, 2.0f);
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(path->GetItemComponent(Node(1, 0)), nullptr);
    EXPECT_EQ(pm->addCoin, 0);
    EXPECT_EQ(champion->currentHp, 3);
}

// --- water ------------------------------------------------------------------------------

TEST_F(Landing, WaterLowersTheChampionAndSpendsTheNextActionInPlace) {
    Lay(Node(0, 0), 0);
    Lay(Node(1, 0), 1);
    Lay(Node(2, 0), 2, Direction::right, TerrainGid::water);
    Lay(Node(3, 0), 3);
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    pm->isStarted = true;

    // The first tap walks from (1,0) into the water at (2,0), which sets isWatered and lowers the
    // body.
    Tap(PlayerInput::step);
    Settle();
    ASSERT_EQ(champion->origin, Node(2, 0));
    EXPECT_TRUE(champion->isWatered);
    EXPECT_NEAR(champion->transform().position().y, -0.166666f, 1e-5f);
    // The landing's new block has to be in place before the counts are taken, or it would be
    // mistaken for one added by the next action.
    StepFrames(app, 2);
    const int score = pm->score;
    const int blocks = path->lastBlockIndex;

    Tap(PlayerInput::step);
    Settle();
    StepFrames(app, 2);
    EXPECT_EQ(champion->origin, Node(2, 0));  // stayed in the water
    EXPECT_FALSE(champion->isWatered);        // standing still does not wet it again
    EXPECT_EQ(pm->score, score);
    // The action spent in place still adds a block although it scores nothing, so the path grows
    // with the actions and not only with the distance.
    EXPECT_EQ(path->lastBlockIndex, blocks + 1);

    // The flag was used up by the previous tap, so this one moves on to (3,0), and the landing on
    // dry ground brings the height back to 0.
    Tap(PlayerInput::step);
    Settle();
    EXPECT_EQ(champion->origin, Node(3, 0));
    EXPECT_FLOAT_EQ(champion->transform().position().y, 0.0f);
}

TEST_F(Landing, ABittenChampionSpendsItsNextActionInPlace) {
    LayRow(4);
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    // Set after InitChampionComponent, which clears the flag.
    champion->isBitten = true;
    pm->isStarted = true;

    // A jump is used up in place just as a step is. The bite costs one action, so the tap after it
    // moves one cell as usual.
    Tap(PlayerInput::jump);
    Settle();
    EXPECT_EQ(champion->origin, Node(1, 0));
    EXPECT_FALSE(champion->isBitten);

    Tap(PlayerInput::step);
    Settle();
    EXPECT_EQ(champion->origin, Node(2, 0));
}

// --- ice ----------------------------------------------------------------------------------

TEST_F(Landing, IceSlidesOneMoreCellAndDropsTheQueuedTaps) {
    Lay(Node(0, 0), 0);
    Lay(Node(1, 0), 1);
    Lay(Node(2, 0), 2, Direction::right, TerrainGid::ice);
    Lay(Node(3, 0), 3);
    Lay(Node(4, 0), 4);
    Lay(Node(5, 0), 5);
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    pm->isStarted = true;
    Sounds();

    Tap(PlayerInput::step);
    Tap(PlayerInput::step);  // waits behind the first
    // Waits for the slide to begin, which happens only after the walk onto the ice has ended. The
    // limit of 60 frames keeps a slide that never starts from hanging the test; the assertion
    // below then reports it.
    for (int i = 0; i < 60 && !champion->isSliping; ++i) StepFrames(app, 1);
    ASSERT_TRUE(champion->isSliping);
    EXPECT_TRUE(pm->actionQueue.empty());
    // The origin changes when a move starts and not when it ends, so during the slide it already
    // names the cell ahead.
    EXPECT_EQ(champion->origin, Node(3, 0));  // already the slide's target
    Tap(PlayerInput::step);                   // refused while sliding
    EXPECT_TRUE(pm->actionQueue.empty());

    Settle();
    StepFrames(app, 5);
    EXPECT_EQ(champion->origin, Node(3, 0));
    EXPECT_FALSE(champion->isSliping);
    // The walk onto the ice and the slide off it each score 1. Neither the queued tap nor the
    // refused one may add to that or carry the champion past (3,0).
    EXPECT_EQ(pm->score, 2);
    EXPECT_EQ(champion->progress, 3);
    EXPECT_TRUE(Has(Sounds(), "slide"));
}

TEST_F(Landing, AnIceSlideOntoATurnBlockTurnsTheChampion) {
    Lay(Node(1, 0), 1);
    Lay(Node(2, 0), 2, Direction::right, TerrainGid::ice);
    // The turn block's direction is the one the path takes when leaving it, up, although the
    // champion slides onto it heading right.
    Lay(Node(3, 0), 3, Direction::up, TerrainGid::dirt, PathDirection::turnleft);
    Lay(Node(3, 1), 4, Direction::up);
    champion->InitChampionComponent(Node(1, 0), Direction::right);

    Move(Node(2, 0), MoveType::walk);
    Settle();
    // The turn starts only when the slide has landed and then takes time of its own, so extra
    // frames are stepped before the heading and isRotating are checked.
    StepFrames(app, 30);

    EXPECT_EQ(champion->origin, Node(3, 0));
    EXPECT_EQ(champion->direction, Direction::up);
    EXPECT_FALSE(champion->isRotating);
}

// --- magma ------------------------------------------------------------------------------

TEST_F(Landing, HotMagmaBurnsOnLandingAndColdMagmaDoesNot) {
    Lay(Node(0, 0), 0);
    BlockComponent* cold = Lay(Node(1, 0), 1, Direction::right, TerrainGid::magma);
    BlockComponent* hot = Lay(Node(2, 0), 2, Direction::right, TerrainGid::magma);
    Lay(Node(3, 0), 3);
    for (BlockComponent* b : {cold, hot}) {
        MagmaComponent* magma = app.CreateObject("magma", &b->gameObject())->AddComponent<MagmaComponent>();
        magma->blockComponent = b;
        // Both magma blocks have the same attack, so isHot is all that separates them: the cold
        // one leaves 3 hearts and the hot one leaves 3 - 2 = 1.
        magma->attack = 2;
        magma->isHot = b == hot;
    }

    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(champion->currentHp, 3);
    Move(Node(2, 0), MoveType::walk);
    EXPECT_EQ(champion->currentHp, 1);
}

// --- turns --------------------------------------------------------------------------------

class Turns : public ChampionScene {
protected:
    // A path that turns up at (3,0): (0,0)..(2,0) head right, (3,0) turns left to head up.
    void LayTurn() {
        for (int x = 0; x < 3; ++x) Lay(Node(x, 0), x);
        // The index runs on through the corner, and the turn block already carries the new
        // heading, so the path after it continues from (3,0) to (3,1).
        Lay(Node(3, 0), 3, Direction::up, TerrainGid::dirt, PathDirection::turnleft);
        Lay(Node(3, 1), 4, Direction::up);
        Lay(Node(3, 2), 5, Direction::up);
    }
};

TEST_F(Turns, AStepOntoATurnBlockTurnsTheChampionAndTheNextStepFollowsTheTurn) {
    LayTurn();
    champion->InitChampionComponent(Node(2, 0), Direction::right);
    pm->isStarted = true;

    Tap(PlayerInput::step);
    Settle();
    StepFrames(app, 2);
    EXPECT_EQ(champion->origin, Node(3, 0));
    EXPECT_EQ(champion->direction, Direction::up);

    // The same kind of tap now moves along the second axis, because a step follows the champion's
    // current heading. Without the turn it would go to (4,0) and fall.
    Tap(PlayerInput::step);
    Settle();
    EXPECT_EQ(champion->origin, Node(3, 1));
    EXPECT_FALSE(champion->isDead);
}

// A jump goes two cells along the heading it starts with, so from (2,0) it reaches (4,0). Passing
// over the turn block at (3,0) does not bend it, and there is no block beyond.
TEST_F(Turns, AJumpFromJustBeforeATurnLandsBeyondItAndFalls) {
    LayTurn();
    champion->InitChampionComponent(Node(2, 0), Direction::right);
    pm->isStarted = true;

    Tap(PlayerInput::jump);
    Settle();
    EXPECT_EQ(champion->origin, Node(4, 0));
    EXPECT_TRUE(champion->isDead);
}

// Two cells from (1,0) is the turn block itself, so the landing turns the champion and it lives.
// Starting one cell later is what makes the jump fatal.
TEST_F(Turns, AJumpFromTwoCellsBeforeATurnLandsOnItAndTurns) {
    LayTurn();
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    pm->isStarted = true;

    Tap(PlayerInput::jump);
    Settle();
    StepFrames(app, 2);
    EXPECT_EQ(champion->origin, Node(3, 0));
    EXPECT_EQ(champion->direction, Direction::up);
    EXPECT_FALSE(champion->isDead);
}

// --- pacing -------------------------------------------------------------------------------

struct PaceCase {
    const char* name;
    MoveType move;
    float seconds;  // for the test champion, whose walk takes 0.18 s

    friend void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }
};

class Pace : public Landing, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(Pace, EachKindOfMoveTakesItsShareOfTheWalk) {
    LayRow(4);
    StepFrames(app, 3);  // frames of the usual length from here on
    // MoveChampion is called directly so that frames can be counted while the move is still
    // running.
    champion->MoveChampion(Node(0, 0), GetParam().move == MoveType::jump ? Node(2, 0) : Node(1, 0), GetParam().move,
                           false);
    int frames = 0;
    // The limit of 200 frames ends the loop if isMoving is never cleared, and the comparison below
    // then fails.
    while (champion->isMoving && frames < 200) {
        StepFrames(app, 1);
        ++frames;
    }
    // A move can end only on a frame, so the count may differ from the exact time by about a
    // frame. The margin allows for one and a half.
    EXPECT_NEAR(frames * kFrame, GetParam().seconds, 1.5f * kFrame);
}

// Against the walk's 0.18 s, a jump takes one and a half times as long, 0.27 s, and a slip two
// thirds, 0.12 s. A knockback keeps the walk's pace.
INSTANTIATE_TEST_SUITE_P(Champion, Pace,
                         ::testing::Values(PaceCase{"Walk", MoveType::walk, 0.18f},
                                           PaceCase{"Knockback", MoveType::knockback, 0.18f},
                                           PaceCase{"Jump", MoveType::jump, 0.27f},
                                           PaceCase{"Slip", MoveType::slip, 0.12f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The heading is the new one as soon as the turn starts; the body turns over the whole move.
TEST_F(Landing, ATurnChangesTheHeadingWhenItStartsAndTheBodyFollows) {
    champion->RotateChampion(Direction::right, Direction::up, champion->championMoveDuration());
    EXPECT_TRUE(champion->isRotating);
    EXPECT_EQ(champion->direction, Direction::up);
    // Five frames fall inside the turn, and ten more are enough to finish it, so the body is
    // checked once on the way and once at the end.
    StepFrames(app, 5);
    EXPECT_TRUE(champion->isRotating);
    // The dot product of two unit quaternions is 1 or -1 when they describe the same rotation,
    // since q and -q turn a body alike. The absolute value covers both signs, and anything clearly
    // below 1 means the body has not arrived.
    EXPECT_LT(std::abs(glm::dot(champion->body->transform.rotation(), DirectionRotation(Direction::up))), 0.9999f)
        << "still turning";
    StepFrames(app, 10);
    EXPECT_EQ(champion->direction, Direction::up);
    EXPECT_FALSE(champion->isRotating);
    const glm::quat r = champion->body->transform.rotation();
    const glm::quat up = DirectionRotation(Direction::up);
    EXPECT_NEAR(std::abs(glm::dot(r, up)), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace tw::test
