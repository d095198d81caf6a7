// Arrows: straight flight along their own forward axis, what they do to what they meet
// through the trigger volumes, and their end after timeToAlive.
#include "path/ProjectileComponent.h"
#include "path/TrapFixture.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/scene/Math.h"

namespace tw::test {
namespace {

class ProjectileTest : public HazardScene {
protected:
    void SetUp() override {
        HazardScene::SetUp();
        champion->gameObject().tag = "Champion";
        AddVolume(champion->gameObject(), {0.5f, 0.8f, 0.5f}, {0.0f, 0.4f, 0.0f});
        champion->InitChampionComponent(Node(0, 0), Direction::right);
    }

    static TriggerVolume* AddVolume(GameObject& object, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
        auto* v = object.AddComponent<TriggerVolume>();
        v->size = size;
        v->center = center;
        return v;
    }

    // An arrow at a world position flying along a heading's yaw, as a crossbow makes one.
    Ref<ProjectileComponent> Shoot(glm::vec3 at, float yaw, int attack = 1, float speed = 5.0f) {
        GameObject* arrow = app.CreateObject("arrow");
        arrow->transform.localPosition = at;
        arrow->transform.localRotation = Euler(0.0f, yaw, 0.0f);
        auto* projectile = arrow->AddComponent<ProjectileComponent>();
        AddVolume(*arrow, {0.08f, 0.08f, 0.4f});
        projectile->InitProjectileComponent(attack, speed);
        return projectile;
    }

    // Something standing on a cell with a volume and a tag.
    GameObject* Thing(const std::string& tag, Node cell) {
        GameObject* o = app.CreateObject(tag);
        o->tag = tag;
        o->transform.localPosition = cell.WorldCenter();
        AddVolume(*o, {0.6f, 0.8f, 0.6f}, {0.0f, 0.4f, 0.0f});
        return o;
    }
};

TEST_F(ProjectileTest, FliesAlongItsForwardAxisAtItsSpeed) {
    // Facing right (yaw 90), 4 units a second.
    const Ref<ProjectileComponent> arrow = Shoot({0.5f, 0.4f, 5.5f}, 90.0f, 1, 4.0f);
    StepSeconds(app, 1.0);
    ASSERT_TRUE(arrow);
    const glm::vec3 p = arrow->transform().position();
    EXPECT_NEAR(p.x, 4.5f, 0.1f);
    EXPECT_NEAR(p.y, 0.4f, 1e-4f);
    EXPECT_NEAR(p.z, 5.5f, 1e-4f);

    // Paused, it hangs in the air and its clock stops.
    app.clock().timeScale = 0.0f;
    StepSeconds(app, 10.0);
    ASSERT_TRUE(arrow);
    EXPECT_NEAR(arrow->transform().position().x, p.x, 1e-4f);
}

TEST_F(ProjectileTest, AnArrowThatMeetsNothingIsGoneFiveSecondsAfterItAppeared) {
    const Ref<ProjectileComponent> arrow = Shoot({0.5f, 0.4f, 5.5f}, 0.0f);
    EXPECT_FLOAT_EQ(arrow->timeToAlive, 5.0f);
    StepSeconds(app, 4.9);
    EXPECT_TRUE(arrow);
    StepSeconds(app, 0.15);
    EXPECT_FALSE(arrow);
}

TEST_F(ProjectileTest, TheChampionItMeetsTakesItsAttackAndTheArrowBreaks) {
    // Two cells to the left of the champion, flying right.
    const Ref<ProjectileComponent> arrow = Shoot({-1.5f, 0.4f, 0.5f}, 90.0f, 2);
    const int hp = champion->currentHp;
    for (int i = 0; i < 60 && arrow; ++i) StepFrames(app, 1);
    EXPECT_FALSE(arrow);
    EXPECT_EQ(champion->currentHp, hp - 2);
    EXPECT_EQ(LabelTexts(), std::vector<std::string>{"-2"});
}

TEST_F(ProjectileTest, TheHitIsAProjectileHit) {
    // A projectile kill is an explosion death, unlike a fall or a burn.
    champion->currentHp = 1;
    Shoot({-1.5f, 0.4f, 0.5f}, 90.0f);
    StepSeconds(app, 1.0);
    EXPECT_TRUE(champion->isDead);
    EXPECT_TRUE(champion->animator->IsTriggerSet("dead_explosion"));
    EXPECT_EQ(Tombstones(), std::vector<Node>{Node(0, 0)});
}

// What the arrow meets, by tag, and whether that stops it.
struct MeetCase {
    const char* tag;
    bool stops;
};

TEST_F(ProjectileTest, TrapsAndObstaclesStopItAndOtherThingsDoNot) {
    const MeetCase cases[] = {{"Trap", true}, {"Obstacle", true}, {"Item", false}, {"Untagged", false}};
    for (const MeetCase& c : cases) {
        const Ref<GameObject> thing(Thing(c.tag, Node(3, 5)));
        // Flying right along row 5, past the thing at (3,5), the champion far away at (0,0).
        const Ref<ProjectileComponent> arrow = Shoot({1.5f, 0.4f, 5.5f}, 90.0f);
        StepSeconds(app, 1.0);  // 5 units: well past the thing
        EXPECT_EQ(!arrow, c.stops) << c.tag;
        if (arrow) {
            EXPECT_GT(arrow->transform().position().x, 5.0f) << c.tag;
            app.Destroy(&arrow->gameObject());
        }
        EXPECT_TRUE(thing) << c.tag << ": the arrow harms nothing but the champion";
        EXPECT_EQ(champion->currentHp, champion->maxHp) << c.tag;
        app.Destroy(thing.Get());
        StepFrames(app, 1);
    }
}

TEST_F(ProjectileTest, AnArrowHitsOneChampionEvenWhenTwoStandInItsWay) {
    GameObject* other = app.CreateObject("second");
    other->tag = "Champion";
    other->transform.localPosition = Node(0, 0).WorldCenter();
    AddVolume(*other, {0.5f, 0.8f, 0.5f}, {0.0f, 0.4f, 0.0f});
    auto* second = other->AddComponent<ChampionComponent>();
    second->maxHp = second->currentHp = 3;

    const Ref<ProjectileComponent> arrow = Shoot({-0.5f, 0.4f, 0.5f}, 90.0f);
    StepSeconds(app, 0.5);
    EXPECT_FALSE(arrow);
    EXPECT_EQ((champion->maxHp - champion->currentHp) + (second->maxHp - second->currentHp), 1);
}

}  // namespace
}  // namespace tw::test
