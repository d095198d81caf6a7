// The champion's health: set-up from the catalogue, hits with their short invincibility and
// blinking, death by cause, healing, SP, the animation-event operations and the dump.
#include "core/ChampionFixture.h"

namespace tw::test {
namespace {

using Health = ChampionScene;

// The flags, health and SP are dirtied first, so each check sees a value that
// InitChampionComponent wrote and not one that happened to be right already. Progress is dirtied
// for the opposite reason: it has to survive the call.
TEST_F(Health, InitialisationTakesTheCatalogueRowAndClearsTheRunState) {
    champion->isDead = true;
    champion->isInvincible = true;
    champion->isWatered = true;
    champion->isBitten = true;
    champion->currentHp = 0;
    champion->sp = 40.0f;
    champion->progress = 12;

    champion->InitChampionComponent(Node(4, -2), Direction::up);

    EXPECT_FALSE(champion->isDead || champion->isInvincible || champion->isWatered || champion->isBitten ||
                 champion->isMoving || champion->isRotating);
    EXPECT_EQ(champion->maxHp, 3);
    EXPECT_EQ(champion->startingHp, 3);
    EXPECT_EQ(champion->currentHp, 3);
    EXPECT_EQ(champion->sp, 0.0f);
    EXPECT_EQ(champion->maxSp, 100.0f);
    EXPECT_EQ(champion->progress, 12);  // a continue keeps the run's progress
    EXPECT_EQ(champion->origin, Node(4, -2));
    // A cell's world position is its centre at ground height: cell (4, -2) gives x = 4 + 0.5 and z
    // = -2 + 0.5.
    EXPECT_EQ(champion->transform().position(), glm::vec3(4.5f, 0.0f, -1.5f));
    EXPECT_FLOAT_EQ(champion->championMoveDuration(), 0.18f);
    // The animator runs at one over the walk's duration, about 5.56 here, so a clip one second
    // long fills the walk exactly.
    EXPECT_FLOAT_EQ(champion->animator->speed, 1.0f / 0.18f);
}

// startingHp and maxHp are separate: the run opens at 1 while the ceiling is 4. The row's speed
// also changes the walk to 0.1 s, so the duration is worked out from the row and is not a
// constant.
TEST_F(Health, AStartingHpBelowMaxIsWhereARunBegins) {
    ChampionModel row = Row();
    row.championId = "frail";
    row.startingHp = 1;
    row.maxHp = 4;
    row.speed = 5;
    RepositoryManager::Instance()->championDictionary["frail"] = row;
    // InitChampionComponent finds the row by championId, so the id and the dictionary entry must
    // both be in place before the call.
    champion->championId = "frail";

    champion->InitChampionComponent(Node(0, 0), Direction::down);

    EXPECT_EQ(champion->currentHp, 1);
    EXPECT_EQ(champion->maxHp, 4);
    EXPECT_FLOAT_EQ(champion->championMoveDuration(), 0.1f);
}

// An id with no catalogue row still has to give usable numbers, and the log has to name the id so
// that the bad data can be traced. The search accepts any line holding the id, so the message can
// be reworded without touching this test.
TEST_F(Health, AnUnknownChampionStillPlaysAndSaysSo) {
    champion->championId = "nobody";
    champion->InitChampionComponent(Node(0, 0), Direction::down);
    EXPECT_GT(champion->currentHp, 0);
    EXPECT_GT(champion->championData.step, 0);  // or no tap would ever be queued
    const auto lines = app.log().Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("nobody") != std::string::npos; }));
}

struct TriggerCase {
    const char* trigger;
    float speed;  // for the test champion, whose walk takes 0.18 s

    friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.trigger; }
};

class TriggerSpeed : public Health, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerSpeed, FollowsTheMoveItAnimates) {
    champion->SetTriggerToAnimator(GetParam().trigger);
    EXPECT_FLOAT_EQ(champion->animator->speed, GetParam().speed);
    EXPECT_TRUE(champion->animator->IsTriggerSet(GetParam().trigger));
}

// A jump takes one and a half walks, 0.18 * 1.5 = 0.27 s, so its clip runs at about 3.70 against
// the step's 5.56. The two triggers that go with no move between cells play at the plain speed of
// 1.
INSTANTIATE_TEST_SUITE_P(Champion, TriggerSpeed,
                         ::testing::Values(TriggerCase{"step", 1.0f / 0.18f}, TriggerCase{"jump", 1.0f / 0.27f},
                                           TriggerCase{"continue", 1.0f}, TriggerCase{"dead_burn", 1.0f}),
                         [](const auto& tc) { return std::string(tc.param.trigger); });

// --- hits -------------------------------------------------------------------------------

TEST_F(Health, AHitShowsItsLabelPlaysItsSoundAndGivesAShortInvincibility) {
    champion->TakeDamage(1, DamageType::trap);

    EXPECT_EQ(champion->currentHp, 2);
    EXPECT_TRUE(champion->isInvincible);
    EXPECT_FALSE(champion->isDead);
    EXPECT_TRUE(Has(Sounds(), "damage_8bit"));
    ASSERT_EQ(Labels().size(), 1u);
    EXPECT_EQ(Labels()[0]->text->text, "-1");
    EXPECT_EQ(Labels()[0]->text->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(Labels()[0]->outline->effectColor, Color::White());

    // The two waits bracket the invincibility: it still holds after 0.3 s and is over after 0.3 +
    // 0.25 = 0.55 s. The ignored hit between them must not restart it, or it would still be
    // running at the second check.
    StepSeconds(app, 0.3);
    champion->TakeDamage(1, DamageType::trap);  // ignored: no label, no loss
    EXPECT_EQ(champion->currentHp, 2);
    EXPECT_EQ(Labels().size(), 1u);

    StepSeconds(app, 0.25);
    EXPECT_FALSE(champion->isInvincible);
    champion->TakeDamage(1, DamageType::projectile);
    EXPECT_EQ(champion->currentHp, 1);
}

TEST_F(Health, InvincibilityWaitsWhileTheGameIsPaused) {
    champion->TakeDamage(1, DamageType::trap);
    // With the time scale at zero, a whole second, longer than the invincibility lasts, must use
    // none of it up. It runs out only once the scale is back at 1.
    Time::SetTimeScale(0.0f);
    StepSeconds(app, 1.0);
    EXPECT_TRUE(champion->isInvincible);
    Time::SetTimeScale(1.0f);
    StepSeconds(app, 0.55);
    EXPECT_FALSE(champion->isInvincible);
}

TEST_F(Health, AHitBlinksSixTimesAndEndsOnTheOriginalLook) {
    champion->SetOriginalMaterial();
    champion->TakeDamage(1, DamageType::enemy);
    // The first blink may begin inside TakeDamage, before any frame runs, so the count starts from
    // the look right after the hit. From then on only a change into the damaged look counts:
    // damaged, damaged, original, damaged makes two blinks.
    int blinks = champion->bodyRenderer[0]->GetSharedMaterial() == damaged ? 1 : 0;
    bool wasDamaged = blinks == 1;
    for (int i = 0; i < 90; ++i) {
        StepFrames(app, 1);
        const bool isDamaged = renderer->GetSharedMaterial() == damaged;
        if (isDamaged && !wasDamaged) ++blinks;
        wasDamaged = isDamaged;
    }
    EXPECT_EQ(blinks, 6);
    EXPECT_EQ(renderer->GetSharedMaterial(), original);
}

TEST_F(Health, AHitOfTheLastHeartKills) {
    champion->currentHp = 1;
    champion->TakeDamage(1, DamageType::trap);
    EXPECT_TRUE(champion->isDead);
    EXPECT_EQ(champion->currentHp, 0);
}

// The label shows the size of the hit, -10, and not the 3 hearts actually lost, while the health
// stops at zero instead of going to -7.
TEST_F(Health, AHitBeyondTheHealthLeavesZero) {
    champion->TakeDamage(10, DamageType::enemy);
    EXPECT_EQ(champion->currentHp, 0);
    ASSERT_EQ(Labels().size(), 1u);
    EXPECT_EQ(Labels()[0]->text->text, "-10");
}

TEST_F(Health, ADeadChampionTakesNoMoreHits) {
    champion->TakeDamage(3, DamageType::trap);
    // Both counts are taken after the killing hit, because that hit leaves a stone and a label of
    // its own. The later hits use other causes, so the refusal does not depend on the type of
    // damage.
    const std::size_t stones = Tombstones().size();
    const std::size_t labels = Labels().size();
    champion->TakeDamage(3, DamageType::drop);
    champion->TakeDamage(1, DamageType::magma);
    StepFrames(app, 2);
    EXPECT_EQ(champion->currentHp, 0);
    EXPECT_EQ(Tombstones().size(), stones);
    EXPECT_EQ(Labels().size(), labels);
}

// --- death by cause --------------------------------------------------------------------

struct DeathCase {
    DamageType type;
    const char* trigger;
    bool tombstone;  // dropped here on the champion's cell (a fall's caller drops its own)

    friend void PrintTo(const DeathCase& c, std::ostream* os) { *os << ToString(c.type); }
};

class Deaths : public Health, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(Deaths, PlayTheirAnimationDropTheStoneHaltThePathAndEndTheRun) {
    const DeathCase& c = GetParam();
    // The row covers x = 0 to 2. The champion stands on the middle block while the next one is
    // already collapsing, which gives the death a pending collapse to halt.
    LayRow(3);
    BlockComponent* shaking = path->GetBlockComponent(Node(2, 0));
    shaking->StartCollapse(0.5f, 0.5f, true);
    champion->InitChampionComponent(Node(1, 0), Direction::right);
    Sounds();

    // 3 is the test champion's whole health, so a single hit kills with the cause under test.
    champion->TakeDamage(3, c.type);
    StepFrames(app, 2);

    EXPECT_TRUE(champion->isDead);
    EXPECT_TRUE(champion->animator->IsTriggerSet(c.trigger));
    EXPECT_FLOAT_EQ(champion->animator->speed, 1.0f);
    EXPECT_EQ(Tombstones(), c.tombstone ? std::vector<Node>{Node(1, 0)} : std::vector<Node>{});
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
    EXPECT_TRUE(Has(Sounds(), "damage_8bit"));
    // Left alone, the block would be gone after 0.5 + 0.5 = 1 s. Waiting 1.5 s shows that the
    // collapse was stopped and is not merely late.
    StepSeconds(app, 1.5);
    EXPECT_FALSE(shaking->isCollapsed);  // every pending collapse was halted
}

INSTANTIATE_TEST_SUITE_P(Champion, Deaths,
                         ::testing::Values(DeathCase{DamageType::drop, "dead_drop", false},
                                           DeathCase{DamageType::trap, "dead_explosion", true},
                                           DeathCase{DamageType::time, "dead_explosion", true},
                                           DeathCase{DamageType::enemy, "dead_explosion", true},
                                           DeathCase{DamageType::projectile, "dead_explosion", true},
                                           DeathCase{DamageType::magma, "dead_burn", true},
                                           DeathCase{DamageType::fire, "dead_burn", true}),
                         [](const auto& tc) { return std::string(ToString(tc.param.type)); });

TEST_F(Health, AContinueRevivesTheChampionWithItsStartingHealth) {
    champion->TakeDamage(3, DamageType::trap);
    ASSERT_TRUE(champion->isDead);
    champion->InitChampionComponent(Node(0, 0), Direction::right);
    EXPECT_FALSE(champion->isDead);
    EXPECT_EQ(champion->currentHp, 3);
    // The hit comes straight after the continue and must land, 3 - 1 = 2: neither the death nor
    // any invincibility from before it may carry over.
    champion->TakeDamage(1, DamageType::trap);
    EXPECT_EQ(champion->currentHp, 2);
}

// --- healing and SP ----------------------------------------------------------------------

struct ClampCase {
    // One case type serves both health and SP. SP is a float and health an int, so the health test
    // casts these values and its rows keep to whole numbers.
    float before;
    float change;
    float after;

    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.before << " " << c.change; }
};

class HpChange : public Health, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(HpChange, StaysBetweenZeroAndMax) {
    champion->currentHp = static_cast<int>(GetParam().before);
    champion->AddHp(static_cast<int>(GetParam().change));
    EXPECT_EQ(champion->currentHp, static_cast<int>(GetParam().after));
}

// Healing past the top is cut, 2 + 5 = 7 becoming 3, and a negative change stops at the bottom, 2
// - 5 = -3 becoming 0.
INSTANTIATE_TEST_SUITE_P(Champion, HpChange,
                         ::testing::Values(ClampCase{2, 5, 3}, ClampCase{1, 1, 2}, ClampCase{3, 0, 3},
                                           ClampCase{2, -5, 0}));

class SpChange : public Health, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SpChange, AddAndUseStayBetweenZeroAndMax) {
    champion->sp = GetParam().before;
    // The sign of the change picks the method. UseSp takes the amount to spend as a positive
    // number, so a change of -10 is passed as 10 and leaves 20 of 30.
    if (GetParam().change >= 0) champion->AddSp(GetParam().change);
    else champion->UseSp(-GetParam().change);
    EXPECT_FLOAT_EQ(champion->sp, GetParam().after);
}

// The two clamps are 90 + 30 = 120, cut to the maximum of 100, and 10 - 30 = -20, raised to 0.
// Spending from an empty bar also leaves it at 0.
INSTANTIATE_TEST_SUITE_P(Champion, SpChange,
                         ::testing::Values(ClampCase{0, 30, 30}, ClampCase{90, 30, 100}, ClampCase{30, -10, 20},
                                           ClampCase{10, -30, 0}, ClampCase{0, -5, 0}));

// --- looks --------------------------------------------------------------------------------

TEST_F(Health, AnimationEventsChangeTheLook) {
    auto black = std::make_shared<Material>();
    black->name = "test_black";
    // The scene refers to the black material by name, so it must be registered under the same name
    // that blackMaterial holds before the event asks for it.
    AddMaterial(black);
    pm->blackMaterial = "test_black";
    // A colour other than white, so that the burn effect below has something to change.
    original->color = Color{0.2f, 0.4f, 0.6f, 1.0f};

    // Animation events reach the champion by operation name. Call returns true for a name it knows
    // and false for an unknown one.
    EXPECT_TRUE(champion->Call("MakeMaterialBlack"));
    EXPECT_EQ(renderer->GetSharedMaterial(), black);
    EXPECT_TRUE(champion->Call("SetOriginalMaterial"));
    EXPECT_EQ(renderer->GetSharedMaterial(), original);
    EXPECT_TRUE(champion->Call("MakeBurnEffect"));
    // The burn effect recolours the original material itself and does not swap in another, so
    // whatever shares that material turns white too.
    EXPECT_EQ(original->color, Color::White());
    EXPECT_FALSE(champion->Call("NoSuchOperation"));
}

TEST_F(Health, AnEmptyRendererEntryIsSkipped) {
    // The null entry joins the real renderer in the list. The loop has to step over it and still
    // change the real one.
    champion->bodyRenderer.push_back(nullptr);
    champion->SetDamageMaterial();
    EXPECT_EQ(renderer->GetSharedMaterial(), damaged);
}

TEST_F(Health, DeathEffectsAppearAboveTheChampionAndGoWhenSpent) {
    GameObject* fx = app.CreateTemplate("fx");
    ParticleSystem* ps = fx->AddComponent<ParticleSystem>();
    // The particles stop being emitted after 0.2 s and the last of them lives 0.2 s more, so the
    // effect is spent by 0.4 s and must be gone at the 0.5 s check. A looping system would never
    // be spent.
    ps->looping = false;
    ps->duration = 0.2f;
    ps->startLifetime = 0.2f;
    champion->explosionEffect = fx;
    champion->InitChampionComponent(Node(2, 3), Direction::right);

    champion->MakeExplosionEffect();
    std::vector<ParticleSystem*> live = app.FindObjectsOfType<ParticleSystem>();
    // The count of one also shows that the template is not found among the live objects, only the
    // copy made from it.
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->transform().position(), glm::vec3(2.5f, 1.0f, 3.5f));
    StepSeconds(app, 0.5);
    EXPECT_TRUE(app.FindObjectsOfType<ParticleSystem>().empty());
}

// --- dump ---------------------------------------------------------------------------------

TEST_F(Health, TheDumpNamesEnumsAndWritesCellsAndVectorsAsArrays) {
    champion->InitChampionComponent(Node(3, -1), Direction::left);
    champion->isWatered = true;
    const auto text = app.DumpField("champion");
    ASSERT_TRUE(text);
    const nlohmann::json j = nlohmann::json::parse(*text);
    EXPECT_EQ(j.at("id"), "testy");
    EXPECT_EQ(j.at("origin"), nlohmann::json({3, -1}));
    EXPECT_EQ(j.at("direction"), "left");
    EXPECT_EQ(j.at("position"), nlohmann::json({3.5, 0.0, -0.5}));
    EXPECT_EQ(j.at("currentHp"), 3);
    EXPECT_EQ(j.at("isWatered"), true);
    // These keys are checked for presence only. Their spelling is part of the dump's format,
    // isSliping included, so renaming one breaks whatever reads it.
    for (const char* key : {"maxHp", "startingHp", "isDead", "isMoving", "isSliping", "isRotating", "isBitten",
                            "isInvincible", "progress", "sp"})
        EXPECT_TRUE(j.contains(key)) << key;
}

TEST_F(Health, TheDumpIsNullWithoutAChampion) {
    app.Destroy(&champion->gameObject());
    // The scene's reference is cleared along with the object. The dump is then the text null, not
    // an empty optional.
    pm->champion = nullptr;
    StepFrames(app, 1);
    EXPECT_EQ(app.DumpField("champion"), std::optional<std::string>("null"));
}

}  // namespace
}  // namespace tw::test
