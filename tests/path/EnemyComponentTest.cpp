// An enemy on the path: its placement, the hits it takes with their labels and sounds, the
// counter-attack while it lives, and its death.
#include <algorithm>
#include <filesystem>

#include "path/EnemyComponent.h"
#include "path/TrapFixture.h"
#include "platform/scene/Math.h"

namespace tw::test {
namespace {

// Builds a bare enemy in code, with 3 health and an attack of 2, so the numbers in these tests do
// not depend on the shipped prefab. The body is a child of its own because only it turns with the
// heading.
class EnemyTest : public HazardScene {
protected:
    void SetUp() override {
        HazardScene::SetUp();
        GameObject* object = app.CreateObject("slime");
        body = app.CreateObject("body", object);
        enemy = object->AddComponent<EnemyComponent>();
        enemy->body = body;
        enemy->hp = enemy->maxHp = 3;
        enemy->attack = 2;
        enemy->damageSfx = "enemy_hit";
        enemy->deadSfx = "enemy_die";
        enemy->attackSfx = "enemy_attack";
        enemy->canvasHudOffset = {0.0f, 0.7f, 0.0f};
        // Reading the sounds also empties the list, so this drops whatever set-up asked for and
        // each test starts from silence.
        SoundAsks();
    }
    // Gives the names in the order they were asked for. It uses up the list as well, so a second
    // call sees only newer sounds.
    std::vector<std::string> SoundNames() {
        std::vector<std::string> names;
        for (const SoundAsk& s : SoundAsks()) names.push_back(s.name);
        return names;
    }

    GameObject* body = nullptr;
    EnemyComponent* enemy = nullptr;
};

TEST_F(EnemyTest, AHitItSurvivesShowsTheDamageAndStrikesBack) {
    SoundManager::Instance()->volume = 0.6f;
    EXPECT_TRUE(enemy->TakeDamage(*champion, 1));

    EXPECT_EQ(enemy->hp, 2);
    EXPECT_FALSE(enemy->isDead);
    // Its own label in red with a white outline, and the champion's for the counter-attack.
    const std::vector<CanvasHud*> labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text->text, "-1");
    EXPECT_EQ(labels[0]->text->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(labels[0]->outline->effectColor, Color::White());
    EXPECT_EQ(labels[1]->text->text, "-2");
    // The hit, then the strike back at the mixer's volume, then the champion's hurt sound.
    const std::vector<SoundAsk> sounds = SoundAsks();
    // At least two, since the champion's own hurt sound may follow and is not checked here.
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].name, "enemy_hit");
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.6f);
    EXPECT_FLOAT_EQ(sounds[0].pitch, 1.0f);
    EXPECT_EQ(sounds[1].name, "enemy_attack");
    EXPECT_FLOAT_EQ(sounds[1].volume, 0.6f);
    // The champion starts with 3 health and loses 2.
    EXPECT_EQ(champion->currentHp, 1);  // attack 2 of the enemy's
    EXPECT_TRUE(champion->isInvincible);
}

TEST_F(EnemyTest, TheLastHitKillsItWithoutAStrikeBack) {
    // This takes the enemy from 3 to 2 health, so the next hit is larger than what is left.
    enemy->TakeDamage(*champion, 1);
    // Were the champion still protected, its unchanged health below would not prove that the enemy
    // held back.
    StepSeconds(app, 1.0);  // the champion's invincibility is over
    SoundAsks();
    const int hpBefore = champion->currentHp;

    EXPECT_FALSE(enemy->TakeDamage(*champion, 5));

    // 2 - 5 would be -3, but health stops at 0.
    EXPECT_EQ(enemy->hp, 0);
    EXPECT_TRUE(enemy->isDead);
    EXPECT_EQ(champion->currentHp, hpBefore);
    // The death sound takes the place of the hit sound, and no attack sound follows.
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"enemy_die"});
    const std::vector<std::string> labels = LabelTexts();
    // The label shows the full damage dealt, 5, and not the 2 health that was left; no second
    // label means the champion was not hit.
    EXPECT_EQ(labels, std::vector<std::string>{"-5"});
}

// Health before a hit and the hit's size, against what is left and whether it lives.
struct HitCase {
    int hp;
    int damage;
    int hpAfter;
    bool lives;
};

TEST_F(EnemyTest, HealthReachingZeroOrBelowIsDeath) {
    // The third case overshoots and must stop at 0 instead of going to -3. The last one deals no
    // damage and leaves the enemy alive.
    const HitCase cases[] = {{2, 1, 1, true}, {1, 1, 0, false}, {1, 4, 0, false}, {3, 0, 3, true}};
    for (const HitCase& c : cases) {
        enemy->hp = c.hp;
        // One enemy serves all cases, so the death of the case before has to be undone.
        enemy->isDead = false;
        champion->isInvincible = true;  // keep the champion out of it
        EXPECT_EQ(enemy->TakeDamage(*champion, c.damage), c.lives) << c.hp << " - " << c.damage;
        EXPECT_EQ(enemy->hp, c.hpAfter) << c.hp << " - " << c.damage;
        EXPECT_EQ(enemy->isDead, !c.lives) << c.hp << " - " << c.damage;
    }
}

TEST_F(EnemyTest, WithoutSoundNamesItIsSilent) {
    enemy->damageSfx.clear();
    enemy->attackSfx.clear();
    enemy->deadSfx.clear();
    champion->isInvincible = true;
    // Goes from 3 to 2 health, which covers the hit and the strike back; the next hit of 9 covers
    // the death.
    enemy->TakeDamage(*champion, 1);
    enemy->TakeDamage(*champion, 9);
    EXPECT_TRUE(SoundAsks().empty());
}

TEST_F(EnemyTest, PlacementPutsItOnItsParentAndTurnsItsBody) {
    GameObject* container = app.CreateObject("container");
    container->transform.localPosition = {3.5f, 0.0f, 2.5f};
    enemy->gameObject().SetParent(container);
    // An offset that placement has to clear: the enemy must end exactly on its container, not
    // beside it.
    enemy->transform().localPosition = {1.0f, 2.0f, 3.0f};

    const std::pair<Direction, float> headings[] = {
        {Direction::up, 0.0f}, {Direction::right, 90.0f}, {Direction::down, 180.0f}, {Direction::left, 270.0f}};
    for (auto [heading, yaw] : headings) {
        enemy->InitEnemyComponent(Node(3, 2), heading);
        EXPECT_EQ(enemy->origin, Node(3, 2));
        EXPECT_EQ(enemy->direction, heading);
        EXPECT_EQ(enemy->transform().position(), glm::vec3(3.5f, 0.0f, 2.5f));
        EXPECT_LT(AngleBetween(body->transform.rotation(), Euler(0.0f, yaw, 0.0f)), 0.01f) << ToString(heading);
    }
    // The loop above left the body at 270 degrees, so without a real heading it must be turned
    // back to no rotation. A block in the same case keeps its old turn.
    for (Direction none : {Direction::none, Direction::random}) {
        enemy->InitEnemyComponent(Node(3, 2), none);
        EXPECT_LT(AngleBetween(body->transform.rotation(), kIdentity), 0.01f) << ToString(none);
    }
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

using SlimeContent = HazardContent;

TEST_F(SlimeContent, TheShippedSlimeStandsHitsBackAndWobbles) {
    GameObject* prefab = prefabs->GetEnemyPrefab(EnemyGid::slime);
    ASSERT_NE(prefab, nullptr);
    GameObject* container = app.CreateObject("objectContainer");
    // The container stands at the cell's centre, as the enemy takes its place from its parent and
    // not from the cell it is given.
    container->transform.localPosition = Node(2, 0).WorldCenter();
    auto* slime = app.Instantiate(*prefab, container)->GetComponent<EnemyComponent>();
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->gameObject().tag, "Enemy");
    // The hit of 1 further down relies on this: a slime with 1 health would die and not strike
    // back.
    EXPECT_GE(slime->hp, 2) << "it takes more than one hit";
    EXPECT_EQ(slime->hp, slime->maxHp);
    EXPECT_GE(slime->attack, 1);
    // Each sound name must match a file in the sounds folder, so a misspelt name fails here.
    for (const std::string* sfx : {&slime->damageSfx, &slime->deadSfx, &slime->attackSfx})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TW_TEST_SOURCE_DIR) / "assets" / "sounds" /
                                            (*sfx + ".json")))
            << *sfx;
    EXPECT_GT(slime->canvasHudOffset.y, 0.3f) << "its labels float above it";

    slime->InitEnemyComponent(Node(2, 0), Direction::left);
    EXPECT_EQ(slime->transform().position(), Node(2, 0).WorldCenter());
    EXPECT_TRUE(slime->TakeDamage(*champion, 1));
    EXPECT_EQ(AsksFor("enemy_hit").size(), 1u);
    EXPECT_LT(champion->currentHp, champion->maxHp);

    // Both start outside the expected heights, so the first frame replaces them.
    float smallest = 10.0f, largest = 0.0f;
    for (int i = 0; i < 72; ++i) {
        StepFrames(app, 1);
        const float h = slime->body->transform.localScale.y;
        smallest = std::min(smallest, h);
        largest = std::max(largest, h);
    }
    // Only the spread between the lowest and highest frame is checked, so the wobble's timing can
    // be retuned without touching this test.
    EXPECT_GT(largest - smallest, 0.1f);
    EXPECT_TRUE(app.log().TakeNew().empty());
}

}  // namespace
}  // namespace tw::test
