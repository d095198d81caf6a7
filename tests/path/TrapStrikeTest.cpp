// What each trap kind does when it strikes or is landed on: the cells it covers, the damage
// type, the knock-back and push moves, the arrows and the distance sounds.
#include "path/LabelComponent.h"
#include "path/ProjectileComponent.h"
#include "path/TrapFixture.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/scene/Math.h"

namespace tw::test {
namespace {

// Strikes are driven by calling a trap's method, by walking the champion onto it with Move, or
// through Call with the text an animation event would carry. The result is then read from the
// champion's health, the animators' triggers and the recorded sounds. StandOn puts the champion on
// a cell at full health without a landing, while Move makes it land, so the two reach different
// trap code. The sound record is shared by the whole scene and emptied by each read, so a test
// must read it once per strike and keep the result. Recover goes between strikes, since damage is
// measured from full health.
class TrapStrike : public HazardScene {
protected:
    void SetUp() override {
        HazardScene::SetUp();
        champion->invincibleTime = 0.0f;  // every strike of a test lands
        // Drops what the base set-up asked of the mixer, so that the first read in a test holds
        // only that test's sounds.
        SoundAsks();
    }
    // Measured from full health and not from the last strike: two hits of 1 with no Recover or
    // StandOn between them read as 2.
    int Lost() const { return champion->maxHp - champion->currentHp; }
    // Lets a zero invincibility end, so the next strike can land.
    void Recover() {
        StepFrames(app, 1);
        champion->currentHp = champion->maxHp;
    }
};

// --- thorn floor --------------------------------------------------------------------------

TEST_F(TrapStrike, RisingThornsHurtTheChampionOnTheCellAndSoundAtFullVolume) {
    // An attack of 2 instead of the default 1 shows that the damage is taken from the trap's own
    // value.
    TrapComponent* thorns = MakeTrap(TrapType::thornfloor, Node(3, 0), Direction::right, 2);
    StandOn(Node(3, 0));
    EXPECT_TRUE(thorns->Call("SetThornUp(1)"));  // as its animation calls it
    EXPECT_TRUE(thorns->isThornUp);
    EXPECT_EQ(Lost(), 2);
    // This read empties the record, so the later check for silence sees only what the lowering
    // asked for.
    const std::vector<SoundAsk> asks = AsksFor("thornfloor");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_FLOAT_EQ(asks[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(asks[0].pitch, 1.0f);

    // Going down hurts nobody and is silent.
    Recover();
    EXPECT_TRUE(thorns->Call("SetThornUp(0)"));
    EXPECT_FALSE(thorns->isThornUp);
    EXPECT_EQ(Lost(), 0);
    EXPECT_TRUE(AsksFor("thornfloor").empty());
}

// Where the champion stands when the thorns rise, and what is heard.
struct ThornSoundCase {
    Node champion;
    // Tells a sound asked for at volume 0 from one not asked for at all; the volume alone could
    // not.
    bool heard;
    float volume;
};

// Distance is columns plus rows, and the volume is 1 - distance / 15. From (-2,4) that is 6 cells,
// so 0.6; a straight line of about 4.5 would give 0.7. (7,-8) is exactly 15 away and still asks,
// at volume 0, while (-10,-10) is 20 away and asks for nothing, though its straight line is only
// about 14.1.
TEST_F(TrapStrike, TheThornSoundFadesWithDistanceAndStopsBeyondFifteenCells) {
    TrapComponent* thorns = MakeTrap(TrapType::thornfloor, Node(0, 0), Direction::right);
    const ThornSoundCase cases[] = {
        {Node(0, 0), true, 1.0f},     {Node(3, 0), true, 0.8f},    {Node(-2, 4), true, 0.6f},
        {Node(15, 0), true, 0.0f},    {Node(7, -8), true, 0.0f},   {Node(16, 0), false, 0.0f},
        {Node(-10, -10), false, 0.0f}};
    for (const ThornSoundCase& c : cases) {
        StandOn(c.champion);
        thorns->SetThornUp(1);
        const std::vector<SoundAsk> asks = AsksFor("thornfloor");
        // Must stop the test on a wrong count, because reading the first element of an empty list
        // below is undefined.
        ASSERT_EQ(asks.size(), c.heard ? 1u : 0u) << c.champion.ToString();
        if (c.heard) {
            EXPECT_NEAR(asks[0].volume, c.volume, 1e-5f) << c.champion.ToString();
        }
        // Lowered again so that the next case starts with a real rise; lowering adds no sound of
        // its own.
        thorns->SetThornUp(0);
        Recover();
    }
}

TEST_F(TrapStrike, ThornsRisingAfterTheChampionDiedSoundAtHalfVolume) {
    TrapComponent* thorns = MakeTrap(TrapType::thornfloor, Node(0, 0), Direction::right);
    StandOn(Node(5, 0));
    // The flag is set after StandOn, which restores health but leaves isDead as it is. At 5 cells
    // the living volume would be about 0.667, and the dead champion hears half of that, about
    // 0.333.
    champion->isDead = true;
    thorns->SetThornUp(1);
    const std::vector<SoundAsk> asks = AsksFor("thornfloor");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_NEAR(asks[0].volume, (1.0f - 5.0f / 15.0f) * 0.5f, 1e-5f);
}

TEST_F(TrapStrike, ATrapWithoutASoundNameStrikesInSilence) {
    // Each of the three kinds gets all three strike calls, not just its own, so the silence has to
    // hold in every strike method whatever the trap's kind.
    for (TrapType type : {TrapType::thornfloor, TrapType::axemachine, TrapType::blademachine}) {
        TrapComponent* trap = MakeTrap(type, Node(0, 0), Direction::up);
        trap->sfxName.clear();
        StandOn(Node(5, 5));  // within earshot, out of reach
        trap->SetThornUp(1);
        trap->AxemachineAttack(1);
        trap->BlademachineAttack();
        // Reads the whole record and not one name, so an ask made under the cleared name would
        // fail the test too. At 10 cells a named trap would have been heard at about a third of
        // full volume.
        EXPECT_TRUE(SoundAsks().empty()) << ToString(type);
        app.DestroyImmediate(&trap->gameObject());
    }
}

TEST_F(TrapStrike, LandingOnRaisedThornsHurtsAndOnLoweredOnesDoesNot) {
    LayRow(4);
    TrapComponent* thorns = MakeTrap(TrapType::thornfloor, Node(1, 0), Direction::right);
    // Landing is checked by a real walk over laid path, since StandOn only sets the position.
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(Lost(), 0);

    thorns->SetThornUp(1);  // the champion stands on it as they rise
    EXPECT_EQ(Lost(), 1);
    // Clears the hit taken from the rising thorns, so that the 1 expected at the end comes from
    // the landing alone.
    Recover();
    Move(Node(2, 0), MoveType::walk);
    Move(Node(1, 0), MoveType::walk);  // back onto the raised thorns
    EXPECT_EQ(Lost(), 1);
}

// --- axe machine --------------------------------------------------------------------------

// An axe facing a way at (10,10), a swing position, and the cell and direction it strikes.
struct AxeCase {
    Direction facing;
    int value;
    Node struck;
    // The direction the axe keeps after the swing, which differs from the facing unless the swing
    // position is 1.
    Direction recorded;
};

// Position 1 is straight ahead, and each step up turns a quarter clockwise: facing right, 2
// strikes down and 3 strikes left. Position 0 is a quarter turn the other way, so facing up it
// wraps round to left.
TEST_F(TrapStrike, TheAxeStrikesTheCellOfItsSwingPositionTurnedByItsFacing) {
    const AxeCase cases[] = {
        {Direction::right, 1, Node(11, 10), Direction::right},
        {Direction::right, 2, Node(10, 9), Direction::down},
        {Direction::right, 3, Node(9, 10), Direction::left},
        {Direction::right, 0, Node(10, 11), Direction::up},
        {Direction::up, 1, Node(10, 11), Direction::up},
        {Direction::up, 2, Node(11, 10), Direction::right},
        {Direction::up, 0, Node(9, 10), Direction::left},
        {Direction::down, 1, Node(10, 9), Direction::down},
        {Direction::down, 3, Node(10, 11), Direction::up},
        {Direction::left, 1, Node(9, 10), Direction::left},
        {Direction::left, 2, Node(10, 11), Direction::up},
        {Direction::none, 3, Node(10, 11), Direction::up},  // no facing: always the first position
    };
    for (const AxeCase& c : cases) {
        TrapComponent* axe = MakeTrap(TrapType::axemachine, Node(10, 10), c.facing);
        const std::string what = std::string(ToString(c.facing)) + " " + std::to_string(c.value);
        // Every neighbour and the trap's own cell: only the struck one is hit.
        for (Node offset : {Node(0, 0), Node(1, 0), Node(-1, 0), Node(0, 1), Node(0, -1), Node(1, 1)}) {
            const Node cell = Node(10, 10) + offset;
            StandOn(cell);
            EXPECT_TRUE(axe->Call("AxemachineAttack(" + std::to_string(c.value) + ")"));
            // The same axe swings six times with the same value and must record the same direction
            // each time, so the turn has to start from the facing and not from the last recorded
            // direction. Facing right with value 2, a turn from the last result would give down,
            // then left.
            EXPECT_EQ(axe->axeDirection, c.recorded) << what;
            EXPECT_EQ(Lost(), cell == c.struck ? 1 : 0) << what << " at " << cell.ToString();
            Recover();
        }
        app.DestroyImmediate(&axe->gameObject());
    }
}

TEST_F(TrapStrike, EverySwingPlaysTheDistanceSound) {
    TrapComponent* axe = MakeTrap(TrapType::axemachine, Node(0, 0), Direction::up);
    StandOn(Node(6, 0));
    // Facing up, position 3 strikes down at (0,-1), far from the champion at (6,0). The volume
    // still follows the distance: 1 - 6 / 15 = 0.6.
    axe->AxemachineAttack(3);  // a miss still sounds
    const std::vector<SoundAsk> asks = AsksFor("axemachine");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_NEAR(asks[0].volume, 1.0f - 6.0f / 15.0f, 1e-5f);
}

// --- blade machine ------------------------------------------------------------------------

TEST_F(TrapStrike, TheBladeCoversTheThreeByThreeSquareAroundIt) {
    TrapComponent* blade = MakeTrap(TrapType::blademachine, Node(4, 4), Direction::up, 2);
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            StandOn(Node(4 + dx, 4 + dy));
            blade->Call("BlademachineAttack");
            // Diagonals count, so reach is the larger of the two offsets: (1,1) is hit while (2,0)
            // is not. This differs from the distance used for sound, which adds the offsets.
            const bool inside = std::abs(dx) <= 1 && std::abs(dy) <= 1;
            EXPECT_EQ(Lost(), inside ? 2 : 0) << dx << "," << dy;  // one hit, not one per cell
            EXPECT_EQ(LabelTexts().size(), inside ? 1u : 0u) << dx << "," << dy;
            EXPECT_EQ(AsksFor("blademachine").size(), 1u);
            Recover();
            // Labels of an earlier hit would otherwise still be counted at the next position:
            // after the hit at offset (-1,-1), the one at (-1,0) would find two.
            StepSeconds(app, 0.6);  // the labels fade
        }
}

// --- jaw machine --------------------------------------------------------------------------

TEST_F(TrapStrike, AJawMachineBitesOncePerPlacementAndHoldsTheChampion) {
    LayRow(4);
    TrapComponent* jaw = MakeTrap(TrapType::jawmachine, Node(1, 0), Direction::right);
    // A value other than 1 shows where the bite's volume comes from: the champion is on the trap
    // itself, where a distance fade would leave full volume.
    SoundManager::Instance()->volume = 0.8f;
    Move(Node(1, 0), MoveType::walk);
    EXPECT_TRUE(jaw->isInvoked);
    EXPECT_TRUE(champion->isBitten);
    EXPECT_EQ(Lost(), 1);
    EXPECT_TRUE(jaw->animator->IsTriggerSet("invoke"));
    const std::vector<SoundAsk> bite = AsksFor("jawmachine");
    ASSERT_EQ(bite.size(), 1u);
    EXPECT_FLOAT_EQ(bite[0].volume, 0.8f);

    // Off and back on: it has bitten already.
    Recover();
    // Cleared by hand so that the check below can tell a second bite from the flag left by the
    // first.
    champion->isBitten = false;
    Move(Node(2, 0), MoveType::walk);
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(Lost(), 0);
    EXPECT_FALSE(champion->isBitten);

    // Placed again, as a trap re-used from the pool is: armed once more.
    jaw->InitTrapComponent(Node(1, 0), Direction::right);
    // Placement clears this flag, and that is what arms the jaw again; a trap re-used without
    // InitTrapComponent would stay spent.
    EXPECT_FALSE(jaw->isInvoked);
    // A bite needs a landing, so the champion, still standing on the cell, has to leave and come
    // back.
    Move(Node(2, 0), MoveType::walk);
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(Lost(), 1);
}

// Unlike the thorn, axe and blade strikes, which stay silent once the name is cleared, the bite
// makes its request whatever the name is.
TEST_F(TrapStrike, AJawMachineWithoutASoundStillAsksTheMixer) {
    TrapComponent* jaw = MakeTrap(TrapType::jawmachine, Node(0, 0), Direction::right);
    jaw->sfxName.clear();
    jaw->JawmachineAttack();
    EXPECT_EQ(AsksFor("").size(), 1u);
}

// --- punch machine ------------------------------------------------------------------------

TEST_F(TrapStrike, APunchHitsTheCellAheadAndKnocksTheChampionOneFurther) {
    // The column runs past (5,7), so the knock-back ends on laid path.
    for (int y = 3; y <= 8; ++y) Lay(Node(5, y), y, Direction::up);
    TrapComponent* punch = MakeTrap(TrapType::punchmachine, Node(5, 5), Direction::up);

    // The punch's own cell, the one two ahead and the one beside the struck cell: the reach is
    // exactly one cell.
    for (Node safe : {Node(5, 5), Node(5, 7), Node(4, 6)}) {
        StandOn(safe);
        punch->Call("PunchmachineAttack");
        EXPECT_EQ(Lost(), 0) << safe.ToString();
        EXPECT_FALSE(champion->isMoving) << safe.ToString();
    }

    StandOn(Node(5, 6));
    SoundAsks();
    punch->PunchmachineAttack();
    EXPECT_EQ(Lost(), 1);
    EXPECT_TRUE(champion->isMoving);
    // The logical cell changes at once while the body is still moving, so the position can be
    // compared only after Settle.
    EXPECT_EQ(champion->origin, Node(5, 7));
    EXPECT_TRUE(AsksFor("footstep").empty());  // a knock-back makes no step sound
    Settle();
    EXPECT_EQ(champion->transform().position(), Node(5, 7).WorldCenter());
    EXPECT_EQ(champion->direction, Direction::right) << "knocked back without turning";
}

// --- flame machine ------------------------------------------------------------------------

TEST_F(TrapStrike, AFlameBurnsTheTwoCellsAheadWithFire) {
    TrapComponent* flame = MakeTrap(TrapType::flamemachine, Node(5, 5), Direction::left);
    // Facing left, ahead means falling x: 4 and 3 burn, while 2 is one cell too far.
    const std::pair<Node, bool> cells[] = {{Node(4, 5), true},  {Node(3, 5), true},  {Node(2, 5), false},
                                           {Node(5, 5), false}, {Node(6, 5), false}, {Node(4, 6), false}};
    for (auto [cell, burnt] : cells) {
        StandOn(cell);
        flame->Call("FlamemachineAttack");
        EXPECT_EQ(Lost(), burnt ? 1 : 0) << cell.ToString();
        Recover();
    }
    // The damage is fire: a flame death is a burn.
    StandOn(Node(3, 5));
    // Set after StandOn, which refills health, so that a strike of 1 is lethal.
    champion->currentHp = 1;
    flame->FlamemachineAttack();
    EXPECT_TRUE(champion->isDead);
    EXPECT_TRUE(champion->animator->IsTriggerSet("dead_burn"));
}

// --- push pad -----------------------------------------------------------------------------

TEST_F(TrapStrike, APushPadWalksTheChampionOnInItsDirection) {
    // The path runs downward, so the step number is 3 - y: the start at y = 3 is step 0 and the
    // pad at y = 2 is step 1.
    for (int y = 0; y <= 3; ++y) Lay(Node(2, y), 3 - y, Direction::down);
    TrapComponent* pad = MakeTrap(TrapType::pushpad, Node(2, 2), Direction::down);
    StandOn(Node(2, 3));
    Move(Node(2, 2), MoveType::walk);
    EXPECT_TRUE(pad->animator->IsTriggerSet("invoke"));
    // One step was asked for, from (2,3) to (2,2), and the pad adds another to (2,1). Both are
    // finished when Move returns, which gives the score of 2.
    EXPECT_EQ(champion->origin, Node(2, 1));
    EXPECT_EQ(champion->transform().position(), Node(2, 1).WorldCenter());
    EXPECT_EQ(pm->score, 2) << "the push scores its progress like a step";
    EXPECT_EQ(Lost(), 0);
}

// --- crossbow -----------------------------------------------------------------------------

TEST_F(TrapStrike, ACrossbowShootsItsArrowFromItsFirePointAtItsSpeed) {
    GameObject* arrowTemplate = app.CreateTemplate("arrow");
    auto* arrowPrefab = arrowTemplate->AddComponent<ProjectileComponent>();
    arrowTemplate->AddComponent<TriggerVolume>()->size = {0.08f, 0.08f, 0.4f};

    TrapComponent* bow = MakeTrap(TrapType::crossbow, Node(0, 3), Direction::down, 2);
    GameObject* fire = app.CreateObject("fire", &bow->gameObject());
    // The offset is local to the bow. Turned to face down, its +0.5 along z becomes -0.5, so from
    // the cell centre (0.5, 0, 3.5) the arrow starts at (0.5, 0.4, 3.0).
    fire->transform.localPosition = {0.0f, 0.4f, 0.5f};  // in front of the bow
    bow->fireTransform = fire;
    bow->arrowPrefab = arrowPrefab;
    bow->arrowSpeed = 6.0f;
    bow->gameObject().transform.SetPosition(Node(0, 3).WorldCenter());

    champion->gameObject().tag = "Champion";
    auto* volume = champion->gameObject().AddComponent<TriggerVolume>();
    // An arrow hits by touching a volume in flight, not by cell, so the champion needs a body.
    // This box reaches from the floor to 0.8, with the arrow's height of 0.4 at its middle.
    volume->size = {0.5f, 0.8f, 0.5f};
    volume->center = {0.0f, 0.4f, 0.0f};
    StandOn(Node(0, 0));

    EXPECT_TRUE(bow->Call("CrossbowAttack"));
    std::vector<ProjectileComponent*> arrows = app.FindObjectsOfType<ProjectileComponent>();
    // Exactly one also means that the template the arrow is copied from is not found as a live
    // object.
    ASSERT_EQ(arrows.size(), 1u);
    // Held as a Ref because the arrow is destroyed on its hit: the Ref then tests false, where a
    // raw pointer would dangle.
    const Ref<ProjectileComponent> arrow = arrows[0];
    EXPECT_EQ(arrow->attack, 2);
    EXPECT_FLOAT_EQ(arrow->speed, 6.0f);
    const glm::vec3 p = arrow->transform().position();
    EXPECT_NEAR(p.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, 0.4f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);  // facing down: its front is -z
    EXPECT_LT(AngleBetween(arrow->transform().rotation(), fire->transform.rotation()), 0.01f);

    // Down the column, three cells: it reaches the champion in about half a second.
    StepSeconds(app, 0.3);
    // At speed 6 the arrow has gone 1.8, from z = 3.0 to about 1.2. The box's near face is at 0.75
    // and half the arrow's length is 0.2, so they touch near 0.95, after about 0.34 seconds.
    EXPECT_TRUE(arrow);
    EXPECT_EQ(Lost(), 0);
    StepSeconds(app, 0.3);
    EXPECT_FALSE(arrow);
    EXPECT_EQ(Lost(), 2);
}

TEST_F(TrapStrike, ACrossbowWithoutAnArrowShootsNothing) {
    TrapComponent* bow = MakeTrap(TrapType::crossbow, Node(0, 0), Direction::down);
    bow->CrossbowAttack();
    EXPECT_TRUE(app.FindObjectsOfType<ProjectileComponent>().empty());
}

// --- placement ----------------------------------------------------------------------------

TEST_F(TrapStrike, OnlyThornFloorsPunchMachinesAndCrossbowsAreStartedAfterPlacement) {
    const std::pair<TrapType, bool> kinds[] = {
        {TrapType::thornfloor, true},    {TrapType::axemachine, false}, {TrapType::blademachine, false},
        {TrapType::jawmachine, false},   {TrapType::punchmachine, true}, {TrapType::crossbow, true},
        {TrapType::flamemachine, false}, {TrapType::pushpad, false},     {TrapType::label, false}};
    for (auto [type, started] : kinds) {
        TrapComponent* trap = MakeTrap(type, Node(0, 0), Direction::up);
        // This trigger is set during placement itself, so the animator must be assigned before
        // InitTrapComponent, as MakeTrap does.
        EXPECT_TRUE(trap->animator->IsTriggerSet("reset")) << ToString(type);
        EXPECT_FALSE(trap->animator->IsTriggerSet("start")) << ToString(type) << ": not before the next frame";
        StepFrames(app, 1);
        EXPECT_EQ(trap->animator->IsTriggerSet("start"), started) << ToString(type);
        app.DestroyImmediate(&trap->gameObject());
    }
}

TEST_F(TrapStrike, PlacementSitsTheTrapOnItsContainerFacingItsBlocksWay) {
    GameObject* container = app.CreateObject("objectContainer");
    container->transform.localPosition = {7.5f, 0.0f, 2.5f};
    TrapComponent* trap = MakeTrap(TrapType::axemachine, Node(7, 2), Direction::up);
    trap->gameObject().SetParent(container);
    // The position, scale and spent flag are spoilt on purpose, so the checks below pass only if
    // placement resets each of them.
    trap->transform().localPosition = {0.3f, 1.0f, 0.0f};
    trap->transform().localScale = glm::vec3(2.0f);
    trap->isInvoked = true;

    const std::pair<Direction, float> headings[] = {
        {Direction::up, 0.0f}, {Direction::right, 90.0f}, {Direction::down, 180.0f}, {Direction::left, 270.0f}};
    for (auto [heading, yaw] : headings) {
        // The same trap is placed four times running, so the heading must be set outright and not
        // added to the last one: after right at 90 degrees, down must give 180 and not 270.
        trap->InitTrapComponent(Node(7, 2), heading);
        EXPECT_EQ(trap->transform().position(), glm::vec3(7.5f, 0.0f, 2.5f));
        EXPECT_EQ(trap->transform().localScale, glm::vec3(1.0f));
        EXPECT_LT(AngleBetween(trap->transform().rotation(), Euler(0.0f, yaw, 0.0f)), 0.01f) << ToString(heading);
        EXPECT_EQ(trap->direction, heading);
        EXPECT_EQ(trap->axeDirection, heading);
        EXPECT_FALSE(trap->isInvoked);
    }
    const glm::quat before = trap->transform().rotation();
    // With no direction the trap keeps the rotation it has, here the 270 degrees left by the last
    // heading.
    trap->InitTrapComponent(Node(7, 2), Direction::none);
    EXPECT_LT(AngleBetween(trap->transform().rotation(), before), 0.01f);
}

TEST_F(TrapStrike, ALabelIsATrapKindThatDoesNothing) {
    GameObject* object = app.CreateObject("label");
    auto* label = object->AddComponent<LabelComponent>();
    // The test sets neither field, so the kind and id have to come with the component.
    EXPECT_EQ(label->trapType, TrapType::label);
    EXPECT_EQ(label->trapGid, TrapGid::label);
    label->InitTrapComponent(Node(1, 0), Direction::right);
    path->AddTrapComponent(label);
    EXPECT_EQ(path->GetTrapComponent(Node(1, 0)), label);

    LayRow(3);
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(Lost(), 0);
    EXPECT_EQ(champion->origin, Node(1, 0));
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// A lethal strike of each kind, and the death it gives: fire burns, everything else explodes.
struct LethalCase {
    TrapType type;
    Node champion;  // where the strike reaches, for a trap at (5,5) facing up
    const char* death;
};

// The cells use each kind's reach when facing up: a corner of the blade's square, one cell ahead
// for the axe and the punch, and the farther of the flame's two cells.
TEST_F(TrapStrike, EachStrikeKillsWithItsOwnKindOfDamage) {
    const LethalCase cases[] = {
        {TrapType::thornfloor, Node(5, 5), "dead_explosion"},   {TrapType::axemachine, Node(5, 6), "dead_explosion"},
        {TrapType::blademachine, Node(4, 4), "dead_explosion"}, {TrapType::jawmachine, Node(5, 5), "dead_explosion"},
        {TrapType::punchmachine, Node(5, 6), "dead_explosion"}, {TrapType::flamemachine, Node(5, 7), "dead_burn"},
    };
    for (const LethalCase& c : cases) {
        // A full set-up instead of StandOn, because each case leaves the champion dead and StandOn
        // does not clear that.
        champion->InitChampionComponent(c.champion, Direction::up);
        champion->currentHp = 1;
        TrapComponent* trap = MakeTrap(c.type, Node(5, 5), Direction::up);
        switch (c.type) {
            case TrapType::thornfloor: trap->SetThornUp(1); break;
            case TrapType::axemachine: trap->AxemachineAttack(1); break;
            case TrapType::blademachine: trap->BlademachineAttack(); break;
            case TrapType::jawmachine: trap->JawmachineAttack(); break;
            case TrapType::punchmachine: trap->PunchmachineAttack(); break;
            // Stands for the flame, the one kind of the table without a label above; a kind added
            // to the table needs its own label or it would strike as a flame.
            default: trap->FlamemachineAttack(); break;
        }
        EXPECT_TRUE(champion->isDead) << ToString(c.type);
        EXPECT_TRUE(champion->animator->IsTriggerSet(c.death)) << ToString(c.type);
        const std::vector<Node> stones = Tombstones();
        // Looks for a stone on the cell of this death and ignores any others in the list.
        EXPECT_NE(std::find(stones.begin(), stones.end(), c.champion), stones.end()) << ToString(c.type);
        // Five of the six cases share one trigger name, so a trigger left set would let the next
        // case pass without its own death.
        champion->animator->ResetTrigger(c.death);
        app.DestroyImmediate(&trap->gameObject());
        StepFrames(app, 1);
    }
}

}  // namespace
}  // namespace tw::test
