/*
 * Tests the path generator: the fixed lead-in of 15 blocks, the draws that shape each later block,
 * the choice of turn side and what a restart clears. Tests of whole runs set a seed, build the
 * lead-in, grow the path and read the result from its registries. The random stream is shared
 * state, so a test that predicts a block replays the draws first and then seeds again before the
 * generator runs. PredictBlock15 follows one block draw by draw, while CheckPath walks a long path
 * and compares neighbours; a change to the generator's odds or rules has to be matched in them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

#include "path/PathFixture.h"

namespace tw::test {
namespace {

using GeneratorTest = PathFixture;

TEST_F(GeneratorTest, FreshRunLaysFifteenPlainBlocksToTheRightWithoutDrawing) {
    StartRun(7, true);
    // This draw comes after the run has started with seed 7, the one below straight after seeding
    // with 7. They agree only if building the lead-in left the stream where it was.
    const int afterRun = Random::Range(0, 1 << 30);
    Random::Seed(7);
    EXPECT_EQ(afterRun, Random::Range(0, 1 << 30)) << "the lead-in must not draw";

    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const BlockComponent& b = *blocks[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.blockData.blockId, i);
        EXPECT_EQ(b.blockData.progress, i);
        EXPECT_EQ(b.blockData.origin, Node(i, 0));
        EXPECT_EQ(b.blockData.direction, Direction::right);
        EXPECT_EQ(b.blockData.pathDirection, PathDirection::straight);
        EXPECT_EQ(b.blockData.blockCategory, BlockCategory::straight);
        EXPECT_EQ(b.terrainGid, TerrainGid::dirt);
        EXPECT_FALSE(b.hasTrap);
        EXPECT_FALSE(b.hasItem);
        EXPECT_EQ(path->GetBlockComponent(Node(i, 0)), &b);
        // The first blocks of a run stand in place; they do not rise.
        EXPECT_TRUE(b.animator->IsTriggerSet("reset"));
        EXPECT_FALSE(b.animator->IsTriggerSet("start"));
    }
    // The index is the id the next block will get, not that of the last one laid: ids 0 to 14
    // leave it at 15. A turn index of -1 means no turn yet.
    EXPECT_EQ(path->lastBlockIndex, 15);
    EXPECT_EQ(path->lastTurnBlockIndex, -1);
    EXPECT_TRUE(path->turnBlockHistory.empty());
}

TEST_F(GeneratorTest, RequestsWaitAtLeastOneFrameAndAddedBlocksRise) {
    Random::Seed(3);
    path->InitPath();
    EXPECT_TRUE(path->blockComponents.empty()) << "a zero wait still yields a frame";
    StepFrames(app, 1);
    // The request waits 0.1 s. Five frames of 1/60 s make 0.083 s, which is too short, and seven
    // make 0.117 s, so the block must appear within the last two.
    path->AddBlock(0.1f, true);
    StepFrames(app, 5);  // 0.083 s
    EXPECT_EQ(path->blockComponents.size(), 15u);
    StepFrames(app, 2);
    ASSERT_EQ(path->blockComponents.size(), 16u);
    BlockComponent* added = path->lastBlock();
    // The place follows from block 14's heading alone, so this holds whatever block 15 draws, a
    // turn included.
    EXPECT_EQ(added->blockData.origin, Node(15, 0));
    EXPECT_TRUE(added->animator->IsTriggerSet("start"));
}

// What block 15 must be for the draws that follow a seed, worked out from the stream itself.
struct Expected {
    std::string label;
    TerrainGid terrain = TerrainGid::dirt;
    Direction direction = Direction::right;
    PathDirection pathDirection = PathDirection::straight;
    std::optional<TrapGid> trap;
    std::optional<ItemGid> item;
};

// Replays the draws in order: turn or not, then terrain, then trap or item, each made only if the
// one before left the block plain. Block 14 is plain dirt with no turn behind it, so none of the
// limits that an earlier block sets apply here. On return the stream stands just after the block's
// last draw, which the test below relies on.
Expected PredictBlock15(std::uint64_t seed, bool useTicket) {
    Random::Seed(seed);
    Expected e;
    // The values 0 to 9 make a turn, and one more draw picks the side. The path heads right, so a
    // right turn leads down and a left one up. A turn returns early because it draws no terrain,
    // trap or item.
    if (Random::Range(0, 100) <= 9) {
        const bool right = Random::Range(0, 2) == 1;
        e.label = right ? "turn right" : "turn left";
        e.direction = right ? Direction::down : Direction::up;
        e.pathDirection = right ? PathDirection::turnright : PathDirection::turnleft;
        return e;
    }
    // Four bands of seven values: 0 to 6 empty, 7 to 13 ice, 14 to 20 water, 21 to 27 magma. From
    // 28 on the block stays dirt.
    const int a = Random::Range(0, 100);
    if (a < 7) e.terrain = TerrainGid::empty;
    else if (a < 14) e.terrain = TerrainGid::ice;
    else if (a < 21) e.terrain = TerrainGid::water;
    else if (a < 28) e.terrain = TerrainGid::magma;
    e.label = std::string(ToString(e.terrain));
    if (e.terrain != TerrainGid::dirt) return e;
    // On dirt, 0 to 9 give a trap, 10 to 19 an item and the rest nothing. Without a ticket a 15 is
    // still drawn but the item's kind is not, so the block takes one draw fewer.
    const int c = Random::Range(0, 100);
    if (c < 10) {
        e.trap = Random::Range(0, 100) < 50 ? TrapGid::thornfloor : TrapGid::jawmachine;
        e.label = std::string(ToString(*e.trap));
    } else if (c < 20 && useTicket) {
        const int h = Random::Range(0, 100);
        e.item = h < 90 ? ItemGid::coin_yellow : h < 95 ? ItemGid::heart : ItemGid::gem;
        e.label = std::string(ToString(*e.item));
    }
    return e;
}

TEST_F(GeneratorTest, Block15FollowsTheDrawsInTheirOrder) {
    // One seed for every outcome a block can have.
    std::map<std::string, std::uint64_t> seedFor;
    // Twelve labels are two turns, four special terrains, plain dirt, two traps and three items.
    // emplace keeps the first seed found for each.
    for (std::uint64_t seed = 1; seed < 5000 && seedFor.size() < 12; ++seed)
        seedFor.emplace(PredictBlock15(seed, true).label, seed);
    for (const char* label : {"turn left", "turn right", "empty", "ice", "water", "magma", "dirt", "thornfloor",
                              "jawmachine", "coin_yellow", "heart", "gem"})
        ASSERT_TRUE(seedFor.count(label)) << label;

    for (const auto& [label, seed] : seedFor) {
        SCOPED_TRACE(label);
        // Predicting again also moves the stream just past block 15's draws, so the next number
        // marks where the generator should stop. The seed is then set anew, since the prediction
        // has used up its start.
        const Expected e = PredictBlock15(seed, true);
        const int nextDraw = Random::Range(0, 1 << 30);

        Random::Seed(seed);
        pm->useTicket = true;
        path->InitPath();
        StepFrames(app, 1);  // the lead-in draws nothing, so the seed's stream starts at block 15
        Grow(1);
        EXPECT_EQ(Random::Range(0, 1 << 30), nextDraw) << "block 15 drew more or less than its rules";

        const BlockComponent* b = path->lastBlock();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->blockData.blockId, 15);
        EXPECT_EQ(b->blockData.origin, Node(15, 0));
        EXPECT_EQ(b->terrainGid, e.terrain);
        EXPECT_EQ(b->blockData.direction, e.direction);
        EXPECT_EQ(b->blockData.pathDirection, e.pathDirection);
        EXPECT_EQ(b->hasTrap, e.trap.has_value());
        EXPECT_EQ(b->hasItem, e.item.has_value());
        if (e.trap) {
            ASSERT_TRUE(b->trapComponent);
            EXPECT_EQ(b->trapComponent->trapGid, *e.trap);
            EXPECT_EQ(path->GetTrapComponent(Node(15, 0)), b->trapComponent.Get());
            EXPECT_EQ(b->trapComponent->gameObject().parent(), b->objectContainer.Get());
        }
        if (e.item) {
            ASSERT_TRUE(b->itemComponent);
            EXPECT_EQ(b->itemComponent->itemGid, *e.item);
            EXPECT_EQ(b->itemComponent->origin, Node(15, 0));
            EXPECT_EQ(b->itemComponent->direction, Direction::right);
            EXPECT_EQ(path->GetItemComponent(Node(15, 0)), b->itemComponent.Get());
        }
        const bool turned = e.pathDirection != PathDirection::straight;
        // A turn is recorded as the index after its own: block 15 turning leaves 16.
        EXPECT_EQ(path->lastTurnBlockIndex, turned ? 16 : -1);
        EXPECT_EQ(path->turnBlockHistory.size(), turned ? 1u : 0u);
    }
}

TEST_F(GeneratorTest, ARunWithoutTicketDrawsTheItemRangeButPlacesNothing) {
    // Finds a seed that puts a yellow coin on block 15 of a run with a ticket, so that its absence
    // below can come from the missing ticket alone.
    std::uint64_t seed = 1;
    while (PredictBlock15(seed, true).label != "coin_yellow") ++seed;
    StartRun(seed, false);
    Grow(1);
    EXPECT_FALSE(path->lastBlock()->hasItem);
    EXPECT_EQ(path->lastBlock()->terrainGid, TerrainGid::dirt);
    EXPECT_TRUE(path->itemComponents.empty());
}

TEST_F(GeneratorTest, RequestOnEmptyRegistriesBuildsAtTheStart) {
    StartRun(5);
    path->ClearPath();
    // An index out of step with the empty registry shows where each value comes from: the id is
    // taken from lastBlockIndex, while the origin falls back to Node(0, 0) when there is no last
    // block to follow.
    path->lastBlockIndex = 3;
    StepFrames(app, 1);
    Grow(1);
    ASSERT_EQ(path->blockComponents.size(), 1u);
    EXPECT_EQ(path->lastBlock()->blockData.origin, Node(0, 0));
    EXPECT_EQ(path->lastBlock()->blockData.blockId, 3);
    EXPECT_EQ(path->lastBlockIndex, 4);
}

// --- the turn side --------------------------------------------------------------------

std::uint64_t SeedDrawingSide(int side) {
    // Gives the lowest seed whose first side draw is the one wanted. The search itself moves the
    // shared stream, so callers must seed with the result before the generator draws.
    for (std::uint64_t seed = 1;; ++seed) {
        Random::Seed(seed);
        if (Random::Range(0, 2) == side) return seed;
    }
}

TEST_F(GeneratorTest, TurnSideNeverRepeatsThreeTimes) {
    struct Case {
        std::vector<int> history;
        int draw;
        int side;  // what is used and recorded
    };
    // The draw is overruled only when the last two sides both equal it: after {0, 0} a 0 becomes
    // 1, while after {1, 1} a 0 stands. {1, 0, 0} shows that an older, different side does not
    // prevent this.
    const Case cases[] = {
        {{}, 0, 0},     {{}, 1, 1},     {{0}, 0, 0},    {{1, 1}, 0, 0}, {{0, 0}, 0, 1},
        {{1, 1}, 1, 0}, {{0, 1}, 0, 0}, {{0, 1}, 1, 1}, {{1, 0}, 0, 0}, {{1, 0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.history) + " draw " + std::to_string(c.draw));
        path->turnBlockHistory = c.history;
        Random::Seed(SeedDrawingSide(c.draw));
        const Direction d = path->GetRandomDirection(Direction::up);
        EXPECT_EQ(d, c.side == 0 ? Direction::left : Direction::right);
        std::vector<int> expected = c.history;
        // The history takes the side used, not the one drawn; otherwise the rule would later judge
        // turns that never happened.
        expected.push_back(c.side);
        EXPECT_EQ(path->turnBlockHistory, expected);
    }
}

TEST_F(GeneratorTest, TurnSideIsAQuarterTurnOfTheBase) {
    const std::pair<Direction, std::pair<Direction, Direction>> cases[] = {
        {Direction::up, {Direction::left, Direction::right}},
        {Direction::right, {Direction::up, Direction::down}},
        {Direction::down, {Direction::right, Direction::left}},
        {Direction::left, {Direction::down, Direction::up}},
        {Direction::none, {Direction::none, Direction::none}},
        {Direction::random, {Direction::none, Direction::none}},
    };
    for (const auto& [base, turns] : cases) {
        SCOPED_TRACE(std::string(ToString(base)));
        for (int side : {0, 1}) {
            // Sides left from earlier cases could make the repeat rule flip the draw, and the
            // history would no longer hold just one entry.
            path->turnBlockHistory.clear();
            Random::Seed(SeedDrawingSide(side));
            EXPECT_EQ(path->GetRandomDirection(base), side == 0 ? turns.first : turns.second);
            EXPECT_EQ(path->turnBlockHistory, std::vector<int>{side}) << "recorded even without a heading";
        }
    }
}

// --- the whole path over many seeds -------------------------------------------------------

struct PathStats {
    int blocks = 0;
    int dirtAfterLeadIn = 0;
    int items = 0;
    std::map<ItemGid, int> itemKinds;
    bool iceAfterIce = false;
    bool turnAfterSevenBlocks = false;
    std::set<TerrainGid> terrains;
    std::set<TrapGid> traps;
};

// Every rule one generated path must keep, checked block by block against the one before.
void CheckPath(const NewPathManager& path, bool useTicket, PathStats& stats) {
    const auto& list = path.blockComponents;
    // Far enough back for the first turn to pass the gap check: at block 15 the gap is 115.
    int lastTurn = -100;
    std::vector<int> sides;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const BlockComponent& b = *list[i];
        const BlockModel& d = b.blockData;
        SCOPED_TRACE("block " + std::to_string(d.blockId));
        ASSERT_EQ(d.blockId, static_cast<int>(i));
        ASSERT_EQ(d.progress, d.blockId);
        ++stats.blocks;
        stats.terrains.insert(b.terrainGid);
        if (b.hasTrap) stats.traps.insert(b.trapComponent->trapGid);
        if (i == 0) continue;
        const BlockComponent& l = *list[i - 1];
        // A block's place depends on the heading of the one before, so a turn shows first in its
        // successor: a turn at block 15 still stands at Node(15, 0), and block 16 is the first to
        // leave the row.
        ASSERT_EQ(d.origin, l.blockData.origin + DirectionOffset(l.blockData.direction));

        const bool turn = d.pathDirection != PathDirection::straight;
        if (turn) {
            EXPECT_GE(d.blockId, 15);
            // After a turn at block 15 the next may come at 22, with blocks 16 to 21 between them.
            EXPECT_GE(d.blockId - lastTurn, 7) << "six plain blocks between turns";
            if (d.blockId - lastTurn == 7) stats.turnAfterSevenBlocks = true;
            lastTurn = d.blockId;
            EXPECT_EQ(b.terrainGid, TerrainGid::dirt);
            EXPECT_FALSE(b.hasTrap);
            EXPECT_FALSE(b.hasItem);
            const Direction expected = d.pathDirection == PathDirection::turnright ? TurnRight(l.blockData.direction)
                                                                                  : TurnLeft(l.blockData.direction);
            EXPECT_EQ(d.direction, expected);
            sides.push_back(d.pathDirection == PathDirection::turnright ? 1 : 0);
            const std::size_t n = sides.size();
            if (n >= 3) {
                EXPECT_FALSE(sides[n - 1] == sides[n - 2] && sides[n - 2] == sides[n - 3]);
            }
        } else {
            EXPECT_EQ(d.direction, l.blockData.direction);
        }

        if (b.terrainGid == TerrainGid::empty) {
            EXPECT_NE(l.terrainGid, TerrainGid::empty);
            EXPECT_NE(l.terrainGid, TerrainGid::ice);
            EXPECT_FALSE(l.hasTrap);
        }
        if (b.terrainGid == TerrainGid::water) {
            EXPECT_NE(l.terrainGid, TerrainGid::water);
        }
        if (b.terrainGid == TerrainGid::magma) {
            EXPECT_NE(l.terrainGid, TerrainGid::magma);
        }
        if (b.terrainGid == TerrainGid::ice && l.terrainGid == TerrainGid::ice) stats.iceAfterIce = true;
        if (b.hasTrap || b.hasItem) {
            EXPECT_EQ(b.terrainGid, TerrainGid::dirt);
        }
        EXPECT_FALSE(b.hasTrap && b.hasItem);
        if (b.hasTrap) {
            EXPECT_FALSE(l.hasTrap);
            EXPECT_NE(l.terrainGid, TerrainGid::empty);
            // After ice the one trap allowed is the thornfloor; after a trap or an empty block
            // there is none at all.
            if (l.terrainGid == TerrainGid::ice) {
                EXPECT_EQ(b.trapComponent->trapGid, TrapGid::thornfloor);
            }
            EXPECT_EQ(path.GetTrapComponent(d.origin), b.trapComponent.Get());
        }
        if (b.hasItem) {
            EXPECT_TRUE(useTicket) << "no items in a run without a ticket";
            ++stats.items;
            ++stats.itemKinds[b.itemComponent->itemGid];
            EXPECT_EQ(path.GetItemComponent(d.origin), b.itemComponent.Get());
        }
        // Leaves out blocks after a trap or an empty block, where the checks above allow no trap;
        // the count is the base for the item rate.
        if (d.blockId >= 15 && !turn && b.terrainGid == TerrainGid::dirt && !l.hasTrap &&
            l.terrainGid != TerrainGid::empty)
            ++stats.dirtAfterLeadIn;
    }
    EXPECT_EQ(path.turnBlockHistory, sides);
}

TEST_F(GeneratorTest, PathKeepsItsRulesOverManySeeds) {
    PathStats withTicket, withoutTicket;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        for (bool ticket : {true, false}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (ticket ? " with ticket" : " without ticket"));
            // The two runs of a pass get different seeds, 7920 with a ticket and 7919 without in
            // the first, so they are separate samples and not one path with and without items.
            StartRun(seed * 7919 + (ticket ? 1 : 0), ticket);
            Grow(300);
            ASSERT_EQ(path->blockComponents.size(), 315u);
            CheckPath(*path, ticket, ticket ? withTicket : withoutTicket);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_EQ(withoutTicket.items, 0);
    // CheckPath cannot notice something that never happens: a generator that laid no ice after ice
    // would pass it. These checks make sure that what is allowed does turn up.
    EXPECT_TRUE(withTicket.iceAfterIce) << "ice may follow ice";
    EXPECT_TRUE(withTicket.turnAfterSevenBlocks) << "a turn may come seven blocks after the last";
    EXPECT_EQ(withTicket.terrains, (std::set<TerrainGid>{TerrainGid::empty, TerrainGid::dirt, TerrainGid::water,
                                                         TerrainGid::ice, TerrainGid::magma}));
    EXPECT_EQ(withTicket.traps, (std::set<TrapGid>{TrapGid::thornfloor, TrapGid::jawmachine}));
    // About one dirt block in ten carries an item: 90 % yellow coins, 5 % hearts, 5 % gems.
    const double rate = static_cast<double>(withTicket.items) / withTicket.dirtAfterLeadIn;
    // The item band of 10 to 19 gives the 0.10. The seeds are fixed, so the tolerance allows for
    // the size of the sample, not for results that vary from one test run to the next.
    EXPECT_NEAR(rate, 0.10, 0.02);
    const double yellow = static_cast<double>(withTicket.itemKinds[ItemGid::coin_yellow]) / withTicket.items;
    EXPECT_NEAR(yellow, 0.90, 0.04);
    EXPECT_GT(withTicket.itemKinds[ItemGid::heart], 0);
    EXPECT_GT(withTicket.itemKinds[ItemGid::gem], 0);
    // Uses count because the index operator would add the missing coin kinds to the map.
    EXPECT_EQ(withTicket.itemKinds.count(ItemGid::coin_blue) + withTicket.itemKinds.count(ItemGid::coin_red), 0u);
}

TEST_F(GeneratorTest, SameSeedSamePath) {
    auto layout = [this](std::uint64_t seed) {
        StartRun(seed, true);
        Grow(200);
        std::vector<std::tuple<int, int, int, int, bool, bool>> cells;
        for (const BlockComponent* b : Blocks())
            cells.emplace_back(b->blockData.origin.x, b->blockData.origin.y, static_cast<int>(b->terrainGid),
                               static_cast<int>(b->blockData.direction), b->hasTrap, b->hasItem);
        return cells;
    };
    EXPECT_EQ(layout(99), layout(99));
    EXPECT_NE(layout(99), layout(100));
}

// --- restarts -----------------------------------------------------------------------------

TEST_F(GeneratorTest, RestartLeavesNothingOfTheOldRunReachable) {
    StartRun(11, true);
    Grow(300);
    std::vector<Node> trapCells, itemCells, blockCells;
    std::vector<Ref<GameObject>> oldObjects;
    for (const auto& t : path->trapComponents) trapCells.push_back(t->origin);
    for (const auto& i : path->itemComponents) itemCells.push_back(i->origin);
    for (const BlockComponent* b : Blocks()) {
        blockCells.push_back(b->blockData.origin);
        oldObjects.emplace_back(&b->gameObject());
    }
    // Without a trap and an item in the old run, the loops over their cells would pass without
    // checking anything.
    ASSERT_FALSE(trapCells.empty());
    ASSERT_FALSE(itemCells.empty());

    path->InitPath();
    EXPECT_TRUE(path->trapComponents.empty());
    EXPECT_TRUE(path->itemComponents.empty());
    // The registries are empty at once, before a frame has passed, so no lookup reaches the old
    // run while the new one waits to be built.
    for (Node cell : trapCells) EXPECT_EQ(path->GetTrapComponent(cell), nullptr) << cell.ToString();
    for (Node cell : itemCells) EXPECT_EQ(path->GetItemComponent(cell), nullptr) << cell.ToString();
    for (Node cell : blockCells) EXPECT_EQ(path->GetBlockComponent(cell), nullptr) << cell.ToString();
    StepFrames(app, 2);

    // The old blocks are gone for good (with their traps and items), and the new run's
    // registries hold only its own lead-in.
    for (const auto& o : oldObjects) EXPECT_FALSE(o) << "the old blocks are destroyed, not kept";
    EXPECT_EQ(path->blockComponents.size(), 15u);
    EXPECT_EQ(path->lastBlockIndex, 15);
    EXPECT_TRUE(path->trapComponents.empty());
    EXPECT_TRUE(path->itemComponents.empty());
    // The block cells are not asked for again: Node(0, 0) to Node(14, 0) belonged to the old run
    // too and now hold the new lead-in.
    for (Node cell : trapCells) EXPECT_EQ(path->GetTrapComponent(cell), nullptr) << cell.ToString();
    for (Node cell : itemCells) EXPECT_EQ(path->GetItemComponent(cell), nullptr) << cell.ToString();
    EXPECT_EQ(path->pathContainer->childCount(), 15u);
}

}  // namespace
}  // namespace tw::test
