/*
 * Exercises a path block from spawning to its return to the pool: its look and placement, the
 * timed shiver and fall, what the fall does to a champion, and the effect thrown by a step. Most
 * tests spawn one block through the pool, initialise it from a record and hand it to the path,
 * then advance the app's clock and read flags, animator triggers and pool counts. The timed tests
 * stop shortly before and after an expected moment, so the step lengths and the collapse times
 * must be changed together. Pooled objects come back with their old state, which is why several
 * tests initialise or reuse the same object twice.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "data/GameManager.h"
#include "path/PathFixture.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/Math.h"

namespace tw::test {
namespace {

class BlockTest : public PathFixture {
protected:
    // A standing dirt block, spawned through the pool as the generator does.
    BlockComponent* Spawn(BlockModel model, TerrainGid terrain = TerrainGid::dirt, bool start = false) {
        // The pool starts with nothing parked, so a count of pooled blocks later in a test comes
        // only from blocks that were given back.
        Pool().CreatePool(&blockTemplates[terrain]->gameObject(), 0);
        BlockComponent* b = Pool().Spawn(blockTemplates[terrain], path->pathContainer.Get(), glm::vec3(0.0f), kIdentity);
        // The record gives the block its cell, and the tests look blocks up by cell, so it is
        // applied before the path takes the block.
        b->InitBlockComponent(model, start);
        path->AddBlockComponent(b);
        return b;
    }
    static BlockModel At(Node cell, Direction d = Direction::right, PathDirection p = PathDirection::straight) {
        return BlockModel(0, BlockCategory::straight, d, p, cell, 0);
    }
    static std::string MaterialOf(const BlockComponent& b) {
        return b.renderers[0]->GetSharedMaterial()->name;
    }
    // The order is straight, right turn, left turn, each with bottom before top; the expected
    // lists below rely on it.
    static std::vector<bool> PiecesShown(const BlockComponent& b) {
        return {b.blockBottom_straight->activeSelf(), b.blockTop_straight->activeSelf(),
                b.blockBottom_turnright->activeSelf(), b.blockTop_turnright->activeSelf(),
                b.blockBottom_turnleft->activeSelf(), b.blockTop_turnleft->activeSelf()};
    }
};

TEST_F(BlockTest, CheckerboardDarkensCellsWithOddSum) {
    // A cell is dark when its coordinates add up to an odd number. The negative cells matter
    // because the remainder keeps the sign in C++: (-2, 1) sums to -1, and -1 % 2 is -1, so a
    // check against 1 alone would call it bright.
    const std::pair<Node, bool> cases[] = {
        {{3, 2}, true},   {{-2, 1}, true},   {{0, 1}, true},   {{3, 3}, false},
        {{2, 2}, false},  {{0, 0}, false},   {{-1, -3}, false}, {{-7, 0}, true},
    };
    for (const auto& [cell, dark] : cases) {
        SCOPED_TRACE(cell.ToString());
        // Set on the template before spawning, so that the block already has the flag when its
        // first initialisation picks the material.
        blockTemplates[TerrainGid::dirt]->isGrid = true;
        BlockComponent* b = Spawn(At(cell));
        EXPECT_EQ(MaterialOf(*b), dark ? "test_dark" : "test_bright");
        EXPECT_EQ(BlockComponent::IsDarkCell(true, cell), dark);
        // A template that is not a grid is bright everywhere.
        b->isGrid = false;
        b->InitBlockComponent(At(cell), false);
        EXPECT_EQ(MaterialOf(*b), "test_bright");
    }
}

TEST_F(BlockTest, ShowsOnlyThePiecesOfItsPathDirection) {
    BlockComponent* b = Spawn(At({1, 1}, Direction::up, PathDirection::turnright));
    EXPECT_EQ(PiecesShown(*b), (std::vector<bool>{false, false, true, true, false, false}));
    // A re-used block shows the pair of its new record, whatever it showed before.
    b->InitBlockComponent(At({1, 2}, Direction::left, PathDirection::turnleft), true);
    // The pair for the right turn, shown a moment ago, must be hidden again; a block that only
    // switched pieces on would fail here.
    EXPECT_EQ(PiecesShown(*b), (std::vector<bool>{false, false, false, false, true, true}));
    b->InitBlockComponent(At({1, 3}), true);
    EXPECT_EQ(PiecesShown(*b), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(BlockTest, StandsOnItsCellAndTurnsItsBody) {
    const std::pair<Direction, float> cases[] = {
        {Direction::up, 0.0f}, {Direction::right, 90.0f}, {Direction::down, 180.0f}, {Direction::left, 270.0f}};
    for (const auto& [direction, yaw] : cases) {
        SCOPED_TRACE(std::string(ToString(direction)));
        BlockComponent* b = Spawn(At({4, -2}, direction));
        // The cell's second coordinate becomes world z, and the height stays at 0.
        EXPECT_EQ(b->transform().position(), glm::vec3(4.0f, 0.0f, -2.0f));
        // The angle between the rotations is measured, not their components, because a quaternion
        // and its negation describe the same turn.
        EXPECT_LT(AngleBetween(b->body->transform.localRotation, Euler(0.0f, yaw, 0.0f)), 0.01f);
        // The cell's centre is where the body pivots.
        EXPECT_TRUE(glm::all(glm::epsilonEqual(b->body->transform.position(), Node(4, -2).WorldCenter(), 1e-5f)));
        // No heading leaves the body as it was.
        b->InitBlockComponent(At({4, -2}, Direction::none), false);
        EXPECT_LT(AngleBetween(b->body->transform.localRotation, Euler(0.0f, yaw, 0.0f)), 0.01f);
    }
}

TEST_F(BlockTest, ShiversAfterTheDelayAndFallsAfterBoth) {
    BlockComponent* b = Spawn(At({3, 0}));
    // The two waits run one after the other: the shiver is due at 1.5 s and the fall at 3.0 s. The
    // last argument forces a restart of a collapse already under way.
    b->StartCollapse(1.5f, 1.5f, true);
    EXPECT_TRUE(b->isCollapsing);
    // Each moment is approached to within 0.05 s and then passed by as much: 1.45 s and 1.55 s
    // around the shiver, 2.95 s and 3.05 s around the fall.
    StepSeconds(app, 1.45);
    EXPECT_FALSE(b->animator->IsTriggerSet("shivering"));
    StepSeconds(app, 0.1);
    EXPECT_TRUE(b->animator->IsTriggerSet("shivering"));
    EXPECT_FALSE(b->isCollapsed);
    StepSeconds(app, 1.4);  // 2.95 s
    EXPECT_FALSE(b->isCollapsed);
    EXPECT_FALSE(b->animator->IsTriggerSet("collapse"));
    StepSeconds(app, 0.1);
    EXPECT_TRUE(b->isCollapsed);
    EXPECT_TRUE(b->animator->IsTriggerSet("collapse"));
}

TEST_F(BlockTest, ForcedRestartMovesBothMoments) {
    BlockComponent* b = Spawn(At({3, 0}));
    b->StartCollapse(1.5f, 1.5f, true);
    StepSeconds(app, 1.0);
    b->StartCollapse(1.5f, 1.5f, false);  // not forced: ignored
    b->StartCollapse(1.5f, 1.5f, true);   // from now: shiver at 2.5 s, fall at 4.0 s of the first call
    // It is now 2.45 s since the first call. The old shiver moment at 1.5 s has gone by, so a
    // timer left running from the first call would have set the trigger.
    StepSeconds(app, 1.45);
    EXPECT_FALSE(b->animator->IsTriggerSet("shivering")) << "the first shiver moment has passed unseen";
    StepSeconds(app, 0.1);
    EXPECT_TRUE(b->animator->IsTriggerSet("shivering"));
    // This reaches 3.95 s, past the first call's fall at 3.0 s but short of the new one at 4.0 s;
    // the last step goes to 4.05 s.
    StepSeconds(app, 1.4);
    EXPECT_FALSE(b->isCollapsed);
    StepSeconds(app, 0.1);
    EXPECT_TRUE(b->isCollapsed);
}

TEST_F(BlockTest, UnforcedStartDoesNotRestartAndFallenBlockStaysDown) {
    BlockComponent* b = Spawn(At({3, 0}));
    // Shiver at 0.5 s, fall at 1.0 s.
    b->StartCollapse(0.5f, 0.5f, false);
    StepSeconds(app, 0.8);
    // Had this call been taken, the fall would move to 10.8 s; the check at 1.1 s finds the block
    // down, so the first timing still holds.
    b->StartCollapse(5.0f, 5.0f, false);
    StepSeconds(app, 0.3);
    EXPECT_TRUE(b->isCollapsed);
    // Even a forced start is ignored once the block has fallen.
    b->StartCollapse(0.1f, 0.1f, true);
    // The trigger may still be set from the first collapse, so it is cleared to make a second
    // shiver visible.
    b->animator->ResetTrigger("shivering");
    // Longer than both new waits of 0.1 s together, so a restarted collapse would have shown
    // itself by now.
    StepSeconds(app, 0.5);
    EXPECT_FALSE(b->animator->IsTriggerSet("shivering")) << "a fallen block never shivers again";
}

TEST_F(BlockTest, StopCollapseHoldsAShiveringBlockUntilForcedAgain) {
    BlockComponent* b = Spawn(At({3, 0}));
    b->StartCollapse(0.5f, 0.5f, true);
    // Between the shiver at 0.5 s and the fall at 1.0 s, so the stop catches the block in
    // mid-shiver.
    StepSeconds(app, 0.7);
    ASSERT_TRUE(b->animator->IsTriggerSet("shivering"));
    // Cleared first, so that the trigger seen after the stop can only come from the stop.
    b->animator->ResetTrigger("reset");
    b->StopCollapse();
    EXPECT_TRUE(b->animator->IsTriggerSet("reset"));
    EXPECT_TRUE(b->isCollapsing) << "stopping does not undo the collapse flag";
    // Well past the moment the fall was due, which shows that the pending fall was dropped and not
    // merely delayed a little.
    StepSeconds(app, 3.0);
    EXPECT_FALSE(b->isCollapsed);
    b->StartCollapse(0.5f, 0.5f, false);  // still collapsing: an unforced start is ignored
    StepSeconds(app, 1.5);
    EXPECT_FALSE(b->isCollapsed);
    b->StartCollapse(0.5f, 0.5f, true);
    // The forced start counts both waits afresh, so the fall comes 1.0 s after it, whatever had
    // passed before the stop.
    StepSeconds(app, 1.1);
    EXPECT_TRUE(b->isCollapsed);
}

TEST_F(BlockTest, StopCollapseOnAFallenBlockChangesNothing) {
    BlockComponent* b = Spawn(At({3, 0}));
    b->StartCollapse(0.1f, 0.1f, true);
    StepSeconds(app, 0.3);
    ASSERT_TRUE(b->isCollapsed);
    // As above, an old trigger must not be mistaken for one set by the stop.
    b->animator->ResetTrigger("reset");
    b->StopCollapse();
    EXPECT_FALSE(b->animator->IsTriggerSet("reset"));
    EXPECT_TRUE(b->isCollapsed);
}

TEST_F(BlockTest, PathStopCollapseFreezesEveryBlock) {
    StartRun(2);
    for (BlockComponent* b : Blocks()) b->StartCollapse(0.2f, 0.2f, true);
    // Half of the first wait, so every block is stopped before it shivers; unstopped, they would
    // fall at 0.4 s.
    StepSeconds(app, 0.1);
    path->StopCollapse();
    StepSeconds(app, 1.0);
    for (BlockComponent* b : Blocks()) {
        EXPECT_FALSE(b->isCollapsed);
        // The flag stays up after a stop, so a later unforced start would be ignored on these
        // blocks too.
        EXPECT_TRUE(b->isCollapsing);
    }
}

TEST_F(BlockTest, FallTakesAChampionStillOnTheBlock) {
    // The prefab is given before the fall, as the tombstone is made from it when the champion
    // dies.
    pm->tombstonePrefab = app.CreateTemplate("tombstone");
    BlockComponent* b = Spawn(At({5, 2}, Direction::up));
    ChampionComponent* champion = PlaceChampion({5, 2});
    b->StartCollapse(0.2f, 0.2f, true);
    // The fall comes at 0.4 s, when both waits are over.
    StepSeconds(app, 0.5);
    EXPECT_TRUE(champion->isDead);
    EXPECT_EQ(champion->currentHp, 0);
    ASSERT_TRUE(pm->tombstone);
    // The block heads up, which adds one to the second coordinate: from (5, 2) the tombstone lands
    // on (5, 3).
    EXPECT_EQ(pm->tombstone->transform.position(), Node(5, 3).WorldCenter()) << "one cell ahead of the block";
}

TEST_F(BlockTest, FallKillsEvenAnInvincibleChampion) {
    BlockComponent* b = Spawn(At({5, 2}, Direction::up));
    ChampionComponent* champion = PlaceChampion({5, 2}, 4);
    // This flag shields the champion from ordinary hits, but it must not keep it standing over a
    // hole.
    champion->isInvincible = true;
    b->StartCollapse(0.1f, 0.1f, true);
    StepSeconds(app, 0.3);
    EXPECT_TRUE(champion->isDead);
}

TEST_F(BlockTest, ChampionThatLeftIsNotHurt) {
    pm->tombstonePrefab = app.CreateTemplate("tombstone");
    BlockComponent* b = Spawn(At({5, 2}, Direction::up));
    ChampionComponent* champion = PlaceChampion({5, 2});
    b->StartCollapse(0.2f, 0.2f, true);
    // The block is shivering by now but falls only at 0.4 s, so the champion still has time to
    // step off.
    StepSeconds(app, 0.25);
    // Moving the champion's cell is enough: who is on the block is decided when it falls, not when
    // the collapse starts.
    champion->origin = Node(5, 3);
    StepSeconds(app, 0.3);
    EXPECT_TRUE(b->isCollapsed);
    EXPECT_FALSE(champion->isDead);
    EXPECT_EQ(champion->currentHp, 3);
    // The prefab is set, so a missing tombstone means that nobody died and not that there was
    // nothing to make it from.
    EXPECT_FALSE(pm->tombstone);
}

TEST_F(BlockTest, FallOnADeadChampionDropsNoSecondTombstone) {
    pm->tombstonePrefab = app.CreateTemplate("tombstone");
    BlockComponent* b = Spawn(At({5, 2}, Direction::up));
    ChampionComponent* champion = PlaceChampion({5, 2});
    // Marked dead by hand, without the usual death, so any tombstone found later must come from
    // the fall.
    champion->isDead = true;
    b->StartCollapse(0.1f, 0.1f, true);
    StepSeconds(app, 0.3);
    EXPECT_FALSE(pm->tombstone);
}

// Trap and item are tied to the block twice, by its own flag and reference and by the path's
// lists, and the end of the collapse must undo both ties.
TEST_F(BlockTest, CollapseEndReturnsBlockTrapAndItemToThePool) {
    BlockComponent* b = Spawn(At({6, 1}));
    GameObject* container = b->objectContainer.Get();
    Pool().CreatePool(&trapTemplates[TrapGid::thornfloor]->gameObject(), 0);
    Pool().CreatePool(&itemTemplates[ItemGid::gem]->gameObject(), 0);
    TrapComponent* trap = Pool().Spawn(trapTemplates[TrapGid::thornfloor], container, glm::vec3(0.0f), kIdentity);
    trap->InitTrapComponent({6, 1}, Direction::right);
    ItemComponent* item = Pool().Spawn(itemTemplates[ItemGid::gem], container, glm::vec3(0.0f), kIdentity);
    item->InitItemComponent({6, 1}, Direction::right);
    b->hasTrap = true;
    b->trapComponent = trap;
    b->hasItem = true;
    b->itemComponent = item;
    path->AddTrapComponent(trap);
    path->AddItemComponent(item);

    // Called directly in place of waiting for the fall, so only the clean-up is under test.
    b->OnCollapseFinished();
    EXPECT_EQ(path->GetBlockComponent({6, 1}), nullptr);
    EXPECT_EQ(path->GetTrapComponent({6, 1}), nullptr);
    EXPECT_EQ(path->GetItemComponent({6, 1}), nullptr);
    EXPECT_TRUE(path->blockComponents.empty());
    EXPECT_TRUE(app.log().TakeNew().empty()) << "every removal found its entry";
    // One of each proves that the object went back to its own template's pool and was not
    // destroyed.
    EXPECT_EQ(Pool().CountPooled(&blockTemplates[TerrainGid::dirt]->gameObject()), 1u);
    EXPECT_EQ(Pool().CountPooled(&trapTemplates[TrapGid::thornfloor]->gameObject()), 1u);
    EXPECT_EQ(Pool().CountPooled(&itemTemplates[ItemGid::gem]->gameObject()), 1u);
    EXPECT_FALSE(b->gameObject().activeInHierarchy());

    // The generator's next dirt block is that same object, standing again and empty-handed.
    b->isCollapsing = true;
    // The direct call above skipped the collapse, so both flags are raised by hand; the next
    // initialisation has to clear them.
    b->isCollapsed = true;
    StartRun(4);
    // One dirt block was parked, and the run takes it before making another, so it turns up on the
    // first cell.
    EXPECT_EQ(path->GetBlockComponent({0, 0}), b);
    EXPECT_FALSE(b->isCollapsed);
    EXPECT_FALSE(b->isCollapsing);
    EXPECT_FALSE(b->hasTrap);
    EXPECT_FALSE(b->hasItem);
    EXPECT_FALSE(b->trapComponent);
    EXPECT_TRUE(b->gameObject().activeInHierarchy());
}

TEST_F(BlockTest, CollapseEndWithoutTrapOrItemOnlyRemovesTheBlock) {
    BlockComponent* b = Spawn(At({6, 1}));
    // Flags without objects, or objects without flags, are skipped.
    b->hasTrap = true;
    // The trap has its flag but no object, while the item has its object but no flag. Clean-up
    // needs both, so neither may be touched.
    ItemComponent* stray = app.CreateObject("stray")->AddComponent<ItemComponent>();
    stray->origin = Node(6, 1);
    path->AddItemComponent(stray);
    b->itemComponent = stray;
    b->OnCollapseFinished();
    EXPECT_EQ(path->GetBlockComponent({6, 1}), nullptr);
    // The item stays on the path because the block never claimed it through its flag.
    EXPECT_EQ(path->GetItemComponent({6, 1}), stray);
    EXPECT_TRUE(app.log().TakeNew().empty());
}

TEST_F(BlockTest, StepEffectAppearsAtItsPointAndGoesAfterItsLifetime) {
    GameObject* effect = app.CreateTemplate("effect_step");
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->startLifetime = 0.5f;
    BlockComponent* b = Spawn(At({2, 3}));
    b->effect_step = effect;
    // The number of objects shows whether an effect was made: a new one adds one, a reused one
    // adds none.
    const std::size_t before = app.AllObjects().size();
    b->MakeStepEffect();
    const std::vector<GameObject*> all = app.AllObjects();
    ASSERT_EQ(all.size(), before + 1);
    GameObject* made = nullptr;
    for (GameObject* o : all)
        if (o->name == "effect_step") made = o;
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(made->transform.position(), Node(2, 3).WorldCenter(), 1e-5f)));
    // The reference is tested before each use, so an effect that was destroyed instead of parked
    // fails the test and is not read through a stale pointer.
    const Ref<GameObject> watch(made);
    // The effect lives as long as its particles' 0.5 s: still awake at 0.4 s, parked by 0.6 s.
    StepSeconds(app, 0.4);
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->activeInHierarchy());
    StepSeconds(app, 0.2);
    // Gone from the scene: parked, asleep, in the pool.
    ASSERT_TRUE(watch);
    EXPECT_FALSE(watch->activeInHierarchy());
    EXPECT_EQ(Pool().CountPooled(effect), 1u);
    EXPECT_EQ(Pool().CountSpawned(effect), 0u);

    // The next step's effect is the same object again, at the new block, playing anew.
    BlockComponent* next = Spawn(At({4, 3}));
    next->effect_step = effect;
    const std::size_t parkedCount = app.AllObjects().size();
    next->MakeStepEffect();
    // An unchanged count means that the parked effect was taken and no second one was made.
    EXPECT_EQ(app.AllObjects().size(), parkedCount);
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->activeInHierarchy());
    EXPECT_TRUE(watch->GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(watch->transform.position(), Node(4, 3).WorldCenter(), 1e-5f)));
}

// Where the sparks of an effect stand, seen from the effect's own place.
std::vector<glm::vec3> SparksAround(const GameObject& effect) {
    std::vector<glm::vec3> out;
    // The effect's position is taken off so that bursts on different cells can be compared; in
    // world space they would differ even with the same random numbers.
    for (const Particle& p : effect.GetComponent<ParticleSystem>()->particles())
        out.push_back(p.position - effect.transform.position());
    return out;
}

TEST_F(BlockTest, AReusedStepEffectLivesItsWholeLifeAndThrowsNewSparks) {
    GameObject* effect = app.CreateTemplate("effect_step");
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->startLifetime = 0.5f;
    // The six sparks are checked for below, so the later comparison cannot pass or fail on empty
    // lists.
    particles->burstCount = 6;
    particles->emitterSize = glm::vec3(0.5f);  // born at random points of a box
    particles->worldSpace = true;
    BlockComponent* first = Spawn(At({2, 3}));
    first->effect_step = effect;
    first->MakeStepEffect();
    ASSERT_EQ(Pool().GetSpawned(effect).size(), 1u);
    const Ref<GameObject> made(Pool().GetSpawned(effect).front());
    StepFrames(app, 1);
    const std::vector<glm::vec3> firstSparks = SparksAround(*made);
    ASSERT_EQ(firstSparks.size(), 6u);

    // Taken back early (a path made anew takes back all it spawned), then the next step reuses it.
    StepSeconds(app, 0.1);
    // The first life is cut off at little over 0.1 s, so a timer of its own would still be waiting
    // when the second life begins.
    Pool().RecycleAll(effect);
    BlockComponent* next = Spawn(At({4, 3}));
    next->effect_step = effect;
    next->MakeStepEffect();
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->activeInHierarchy()) << "the same object again";
    StepFrames(app, 1);
    EXPECT_NE(SparksAround(*made), firstSparks) << "a reused effect must not repeat its sparks";

    // The first life's end must not cut the second short.
    StepSeconds(app, 0.4);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->activeInHierarchy()) << "recycled by its first life's timer";
    // Now just past 0.6 s of the second life, which is over its 0.5 s.
    StepSeconds(app, 0.2);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->activeInHierarchy());
    EXPECT_EQ(Pool().CountPooled(effect), 1u);
}

TEST_F(BlockTest, StepEffectIsSkippedWithEffectsOff) {
    GameManager::SetEffectActive(false);
    GameObject* effect = app.CreateTemplate("effect_step");
    effect->AddComponent<ParticleSystem>();
    BlockComponent* b = Spawn(At({2, 3}));
    b->effect_step = effect;
    const std::size_t before = app.AllObjects().size();
    b->MakeStepEffect();
    // An unchanged count means the effect is not made at all, as opposed to being made and hidden.
    EXPECT_EQ(app.AllObjects().size(), before);
}

}  // namespace
}  // namespace tw::test
