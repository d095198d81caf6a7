// Trigger volumes: which shapes meet, and how contacts reach the objects' components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/Math.h"
#include "support/Frames.h"

namespace tw {
namespace {

std::vector<std::string>* g_contacts = nullptr;

// Writes "receiver<-other(tag)" for every contact it is told about, and can act on it.
class ContactLog : public ComponentT<ContactLog> {
public:
    enum class Then { nothing, deactivateSelf, deactivateOther, destroyOther };
    Then then = Then::nothing;

    void OnTriggerEnter(GameObject& other) override {
        if (g_contacts) g_contacts->push_back(gameObject().name + "<-" + other.name + "(" + other.tag + ")");
        switch (then) {
            case Then::nothing: break;
            case Then::deactivateSelf: gameObject().SetActive(false); break;
            case Then::deactivateOther: other.SetActive(false); break;
            case Then::destroyOther: App::Current().DestroyImmediate(&other); break;
        }
    }
};

class TriggerVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { g_contacts = &contacts; }
    void TearDown() override { g_contacts = nullptr; }

    // An object at a position with a box volume of the given edges and a contact log.
    GameObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1.0f),
                    const std::string& tag = "Untagged") {
        GameObject* o = app.CreateObject(name);
        o->tag = tag;
        o->transform.localPosition = at;
        auto* v = o->AddComponent<TriggerVolume>();
        v->size = size;
        o->AddComponent<ContactLog>();
        return o;
    }
    GameObject* Ball(const std::string& name, glm::vec3 at, float radius) {
        GameObject* o = Box(name, at);
        auto* v = o->GetComponent<TriggerVolume>();
        v->shape = TriggerShape::sphere;
        v->radius = radius;
        return o;
    }
    // One frame of exactly one fixed step.
    void FixedStep() { app.Step(0.02f); }
    std::vector<std::string> Take() { return std::exchange(contacts, {}); }

    std::vector<std::string> contacts;
    App app;
};

using Contacts = std::vector<std::string>;

// Shapes, placed in the world, that should or should not count as touching.
struct ShapeCase {
    const char* what;
    TriggerShape shapeA;
    glm::vec3 atA;
    glm::vec3 sizeA;  // box edges, or x as a sphere's radius
    TriggerShape shapeB;
    glm::vec3 atB;
    glm::vec3 sizeB;
    bool overlap;
};

TEST_F(TriggerVolumeTest, ShapesOverlapOnlyWhenTheyShareSpace) {
    const TriggerShape box = TriggerShape::box;
    const TriggerShape ball = TriggerShape::sphere;
    const ShapeCase cases[] = {
        {"boxes sharing a slab", box, {0, 0, 0}, {1, 1, 1}, box, {0.9f, 0, 0}, {1, 1, 1}, true},
        {"boxes only touching faces", box, {0, 0, 0}, {1, 1, 1}, box, {1, 0, 0}, {1, 1, 1}, false},
        {"boxes apart in height", box, {0, 0, 0}, {1, 1, 1}, box, {0, 1.5f, 0}, {1, 1, 1}, false},
        {"boxes overlapping in x only", box, {0, 0, 0}, {1, 1, 1}, box, {0.5f, 0, 3}, {1, 1, 1}, false},
        {"a thin box inside a big one", box, {0, 0, 0}, {4, 4, 4}, box, {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, true},
        {"balls closer than their radii", ball, {0, 0, 0}, {0.5f, 0, 0}, ball, {0.9f, 0, 0}, {0.5f, 0, 0}, true},
        {"balls only touching", ball, {0, 0, 0}, {0.5f, 0, 0}, ball, {1, 0, 0}, {0.5f, 0, 0}, false},
        // The balls' boxes overlap at the diagonal, the balls do not.
        {"balls apart on the diagonal", ball, {0, 0, 0}, {0.5f, 0, 0}, ball, {0.8f, 0.8f, 0}, {0.5f, 0, 0}, false},
        {"ball against a box face", ball, {0, 0, 0}, {0.5f, 0, 0}, box, {0.9f, 0, 0}, {1, 1, 1}, true},
        // Near the corner of the box the ball's box reaches it, the ball does not.
        {"ball beside a box corner", ball, {0, 0, 0}, {0.5f, 0, 0}, box, {0.85f, 0.85f, 0.85f}, {1, 1, 1}, false},
        {"box against a ball", box, {0, 0, 0}, {1, 1, 1}, ball, {0, 0, 0.9f}, {0.5f, 0, 0}, true},
    };
    for (const ShapeCase& c : cases) {
        GameObject* a = c.shapeA == box ? Box("a", c.atA, c.sizeA) : Ball("a", c.atA, c.sizeA.x);
        GameObject* b = c.shapeB == box ? Box("b", c.atB, c.sizeB) : Ball("b", c.atB, c.sizeB.x);
        const TriggerBounds ba = a->GetComponent<TriggerVolume>()->WorldBounds();
        const TriggerBounds bb = b->GetComponent<TriggerVolume>()->WorldBounds();
        EXPECT_EQ(Overlaps(ba, bb), c.overlap) << c.what;
        EXPECT_EQ(Overlaps(bb, ba), c.overlap) << c.what << " (swapped)";
        app.DestroyImmediate(a);
        app.DestroyImmediate(b);
    }
}

TEST_F(TriggerVolumeTest, BoundsFollowTheObjectsParentsTurnAndScale) {
    GameObject* parent = app.CreateObject("parent");
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.localRotation = Euler(0, 90, 0);  // +z onto +x
    parent->transform.localScale = glm::vec3(2.0f);
    GameObject* rod = app.CreateObject("rod", parent);
    auto* v = rod->AddComponent<TriggerVolume>();
    v->size = {0.2f, 0.2f, 1.0f};   // long along its own z
    v->center = {0.0f, 0.0f, 1.0f};  // one unit ahead of the object
    const TriggerBounds b = v->WorldBounds();
    // Ahead is +x in the world, two units away after the scale; the rod lies along x, 2 long.
    EXPECT_NEAR(b.min.x, 11.0f, 1e-4f);
    EXPECT_NEAR(b.max.x, 13.0f, 1e-4f);
    EXPECT_NEAR(b.min.z, -0.2f, 1e-4f);
    EXPECT_NEAR(b.max.z, 0.2f, 1e-4f);

    v->shape = TriggerShape::sphere;
    v->radius = 0.25f;
    const TriggerBounds s = v->WorldBounds();
    EXPECT_NEAR(s.center.x, 12.0f, 1e-4f);
    EXPECT_NEAR(s.radius, 0.5f, 1e-4f);
}

TEST_F(TriggerVolumeTest, AContactIsReportedOnceToBothSidesWithTheOtherObject) {
    GameObject* arrow = Box("arrow", {5, 0, 0}, {0.2f, 0.2f, 0.2f}, "Projectile");
    Box("hero", {0, 0, 0}, {0.5f, 1.0f, 0.5f}, "Champion");
    FixedStep();
    EXPECT_TRUE(Take().empty());

    arrow->transform.localPosition = {0.2f, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"arrow<-hero(Champion)", "hero<-arrow(Projectile)"}));
    // Still inside: nothing new.
    arrow->transform.localPosition = {0.1f, 0, 0};
    FixedStep();
    FixedStep();
    EXPECT_TRUE(Take().empty());

    // Out and in again is a new contact.
    arrow->transform.localPosition = {3, 0, 0};
    FixedStep();
    arrow->transform.localPosition = {0, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"arrow<-hero(Champion)", "hero<-arrow(Projectile)"}));
}

TEST_F(TriggerVolumeTest, ContactsAreTestedOnlyAfterFixedSteps) {
    Box("a", {0, 0, 0});
    Box("b", {0.5f, 0, 0});
    app.Step(0.01f);  // no fixed step is due yet
    EXPECT_TRUE(Take().empty());
    app.Step(0.01f);
    EXPECT_EQ(Take().size(), 2u);

    // Paused: no fixed steps, so a new overlap waits for the game to go on.
    Box("c", {0.5f, 0, 0});
    app.clock().timeScale = 0.0f;
    test::StepFrames(app, 10);
    EXPECT_TRUE(Take().empty());
    app.clock().timeScale = 1.0f;
    FixedStep();
    EXPECT_EQ(Take().size(), 4u);
}

TEST_F(TriggerVolumeTest, SeveralContactsArriveInTheOrderTheVolumesCameAlive) {
    // Created c, a, b, all on one spot; their positions along x are the reverse.
    Box("c", {0.2f, 0, 0});
    Box("a", {0.1f, 0, 0});
    Box("b", {0.0f, 0, 0});
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"c<-a(Untagged)", "a<-c(Untagged)", "c<-b(Untagged)", "b<-c(Untagged)",
                                "a<-b(Untagged)", "b<-a(Untagged)"}));
}

TEST_F(TriggerVolumeTest, InactiveAndDisabledVolumesTakePartInNothing) {
    GameObject* a = Box("a", {0, 0, 0});
    GameObject* b = Box("b", {0.5f, 0, 0});
    b->SetActive(false);
    GameObject* c = Box("c", {-0.5f, 0, 0});
    c->GetComponent<TriggerVolume>()->SetEnabled(false);
    FixedStep();
    EXPECT_TRUE(Take().empty());

    // Coming back while overlapping is a new contact; so is one after a deactivation.
    b->SetActive(true);
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"a<-b(Untagged)", "b<-a(Untagged)"}));
    b->SetActive(false);
    FixedStep();
    b->SetActive(true);
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"a<-b(Untagged)", "b<-a(Untagged)"}));

    // A disabled component of the object hears nothing; the others do.
    a->SetActive(false);
    b->GetComponent<ContactLog>()->SetEnabled(false);
    c->GetComponent<TriggerVolume>()->SetEnabled(true);
    c->transform.localPosition = {0.5f, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"c<-b(Untagged)"}));
}

TEST_F(TriggerVolumeTest, TwoVolumesOnOneObjectDoNotMeetEachOther) {
    GameObject* a = Box("a", {0, 0, 0});
    a->AddComponent<TriggerVolume>()->shape = TriggerShape::sphere;
    FixedStep();
    EXPECT_TRUE(Take().empty());
}

// What a handler does to the objects in contact.
struct HandlerCase {
    ContactLog::Then then;
    Contacts expected;
};

TEST_F(TriggerVolumeTest, AHandlerThatRemovesAnObjectCutsTheRestOfItsContacts) {
    const HandlerCase cases[] = {
        {ContactLog::Then::nothing, {"a<-b(Untagged)", "b<-a(Untagged)", "a<-c(Untagged)", "c<-a(Untagged)"}},
        // a leaves at its first contact: b is not told, and c never meets a.
        {ContactLog::Then::deactivateSelf, {"a<-b(Untagged)"}},
        {ContactLog::Then::deactivateOther, {"a<-b(Untagged)", "a<-c(Untagged)"}},
        {ContactLog::Then::destroyOther, {"a<-b(Untagged)", "a<-c(Untagged)"}},
    };
    for (const HandlerCase& c : cases) {
        GameObject* a = Box("a", {0, 0, 0});
        a->GetComponent<ContactLog>()->then = c.then;
        GameObject* b = Box("b", {0.5f, 0, 0});
        GameObject* d = Box("c", {-0.5f, 0, 0});
        const Ref<GameObject> all[] = {a, b, d};
        FixedStep();
        EXPECT_EQ(Take(), c.expected) << static_cast<int>(c.then);
        for (const Ref<GameObject>& o : all)
            if (o) app.Destroy(o.Get());
        FixedStep();
        Take();
    }
}

TEST_F(TriggerVolumeTest, PooledCopiesOfATemplateMeetLikeAnyOther) {
    GameObject* templ = app.CreateTemplate("arrow");
    templ->AddComponent<TriggerVolume>()->size = glm::vec3(0.2f);
    templ->AddComponent<ContactLog>();
    Box("wall", {0, 0, 0}, glm::vec3(1.0f), "Obstacle");
    Pool().CreatePool(templ, 1);
    FixedStep();
    EXPECT_TRUE(Take().empty());  // the template and the parked copy meet nothing

    GameObject* shot = Pool().Spawn(templ, nullptr, {0.3f, 0, 0}, kIdentity);
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"wall<-arrow(Untagged)", "arrow<-wall(Obstacle)"}));
    // Back in the pool and out again at the same place: a new contact.
    Pool().Recycle(shot);
    FixedStep();
    Pool().Spawn(templ, nullptr, {0.3f, 0, 0}, kIdentity);
    FixedStep();
    EXPECT_EQ(Take(), (Contacts{"wall<-arrow(Untagged)", "arrow<-wall(Obstacle)"}));
}

TEST(TriggerWorldTest, EachAppHasItsOwnContacts) {
    std::vector<std::string> seen;
    g_contacts = &seen;
    for (int run = 0; run < 2; ++run) {
        App app;
        for (const char* name : {"a", "b"}) {
            GameObject* o = app.CreateObject(name);
            o->AddComponent<TriggerVolume>();
            o->AddComponent<ContactLog>();
        }
        app.Step(0.02f);
        EXPECT_EQ(TriggerWorld::ForCurrentApp()->VolumeCount(), 2u) << "run " << run;
    }
    g_contacts = nullptr;
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace tw
