// The object pool: re-use, recycling, destruction and object lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/Math.h"
#include "support/Frames.h"

namespace tw {
namespace {

// Sink for Coin::Note. It points at the running fixture's life vector from SetUp to TearDown and
// is null otherwise, so coins that die with the fixture's App, after TearDown, record nothing.
std::vector<std::string>* g_life = nullptr;

// A pooled thing with a field the game would change while it is out.
class Coin : public ComponentT<Coin> {
public:
    int value = 1;
    bool collected = false;
    // Starts at -1 on each axis, a place no test spawns at, so a Coin that was never woken cannot
    // pass for one woken in the right place.
    glm::vec3 placeAtAwake{-1.0f};
    void Awake() override {
        placeAtAwake = transform().localPosition;
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Hands value and collected to the visitor by name. placeAtAwake is left out, so code that
    // walks the fields through here does not see it.
    void VisitFields(FieldVisitor& v) override {
        v.Field("value", value);
        v.Field("collected", collected);
    }

private:
    void Note(const char* what) const {
        if (g_life) g_life->push_back(what);
    }
};

// Member order matters here: members are built from top to bottom and destroyed from bottom to
// top. life therefore outlives app, whose objects may still hold coins, and Pool() is called only
// once app exists.
class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_life = &life;
        coin = app.CreateTemplate("coin");
        coin->AddComponent<Coin>();
        // The raised y gives the template a place of its own, so a spawn without a position can be
        // told apart from one put at the origin.
        coin->transform.localPosition = {0, 0.5f, 0};
        gem = app.CreateTemplate("gem");
        world = app.CreateObject("world");
    }
    void TearDown() override { g_life = nullptr; }
    // Returns the calls recorded so far and leaves the list empty, so each check sees only what
    // happened since the previous one.
    std::vector<std::string> TakeLife() { return std::exchange(life, {}); }

    std::vector<std::string> life;
    App app;
    GameObject* coin = nullptr;
    GameObject* gem = nullptr;
    GameObject* world = nullptr;
    ObjectPool& pool = Pool();
};

TEST_F(ObjectPoolTest, StartupPoolsWaitAsleepUnderThePoolsInactiveObject) {
    pool.CreateStartupPools({{coin, 3}, {gem, 2}});
    EXPECT_EQ(pool.CountPooled(coin), 3u);
    EXPECT_EQ(pool.CountPooled(gem), 2u);
    EXPECT_EQ(pool.CountAllPooled(), 5u);
    EXPECT_TRUE(TakeLife().empty()) << "no lifecycle calls while parked";
    for (GameObject* idle : pool.GetPooled(coin)) {
        EXPECT_FALSE(idle->activeInHierarchy());
        ASSERT_NE(idle->parent(), nullptr);
        EXPECT_EQ(idle->parent()->name, "ObjectPool");
    }
    // The size is a lower bound on idle instances, not an exact count: asking for 2 removes none
    // of the 3, and asking for 5 below adds just two.
    pool.CreatePool(coin, 2);
    EXPECT_EQ(pool.CountPooled(coin), 3u) << "a pool that is big enough stays as it is";
    pool.CreatePool(coin, 5);
    EXPECT_EQ(pool.CountPooled(coin), 5u) << "topped up";
}

TEST_F(ObjectPoolTest, SpawnPlacesAndWakesAnInstanceAtItsFinalPlace) {
    pool.CreatePool(coin, 1);
    GameObject* c = pool.Spawn(coin, world, {3, 0, 4}, Euler(0, 90, 0));
    ASSERT_NE(c, nullptr);
    // The parked instance had not been woken yet, so its first spawn brings both calls, Awake
    // before OnEnable.
    EXPECT_EQ(TakeLife(), (std::vector<std::string>{"Awake", "OnEnable"}));
    EXPECT_EQ(c->parent(), world);
    EXPECT_TRUE(c->activeInHierarchy());
    // Awake copied the position it saw, so this holds only if the pool sets the place before it
    // activates the object. The other order would leave Awake looking at an outdated place.
    EXPECT_EQ(c->GetComponent<Coin>()->placeAtAwake, glm::vec3(3, 0, 4));
    // Rotations are compared by the angle between them, as exact equality would trip over float
    // rounding.
    EXPECT_LT(AngleBetween(c->transform.localRotation, Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(pool.CountPooled(coin), 0u);
    EXPECT_EQ(pool.CountSpawned(coin), 1u);
    EXPECT_EQ(pool.TemplateOf(c), coin);

    // The pool's single instance is already out, so this spawn has to make a new one.
    GameObject* loose = pool.Spawn(coin);
    EXPECT_EQ(loose->parent(), nullptr) << "no parent: the scene's root";
    EXPECT_EQ(loose->transform.localPosition, coin->transform.localPosition) << "the template's own place";
}

TEST_F(ObjectPoolTest, RecycledInstanceComesBackAsTheSameObjectWithItsOldFieldValues) {
    pool.CreatePool(coin, 1);
    GameObject* first = pool.Spawn(coin, world, {1, 0, 1}, kIdentity);
    auto* c = first->GetComponent<Coin>();
    c->value = 50;
    c->collected = true;
    first->transform.localScale = {2, 2, 2};
    // Drops the Awake and OnEnable from the first spawn, so the next check sees the recycle alone.
    TakeLife();
    pool.Recycle(first);
    // Parking switches the object off and nothing more; an OnDestroy here would mean it was thrown
    // away instead of kept.
    EXPECT_EQ(TakeLife(), (std::vector<std::string>{"OnDisable"}));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.CountPooled(coin), 1u);
    EXPECT_EQ(pool.CountSpawned(coin), 0u);

    GameObject* again = pool.Spawn(coin, world, {7, 0, 7}, kIdentity);
    EXPECT_EQ(again, first);
    EXPECT_EQ(TakeLife(), (std::vector<std::string>{"OnEnable"})) << "woken once, only re-enabled";
    // Code that spawns from a pool has to reset its own fields: value was 1 on the template, but
    // the instance comes back with the 50 it was recycled with.
    EXPECT_EQ(again->GetComponent<Coin>()->value, 50) << "field values are not reset";
    EXPECT_TRUE(again->GetComponent<Coin>()->collected);
    EXPECT_EQ(again->transform.localScale, glm::vec3(2, 2, 2)) << "scale is left alone";
    EXPECT_EQ(again->transform.localPosition, glm::vec3(7, 0, 7)) << "place is set";
}

TEST_F(ObjectPoolTest, IdleInstancesAreReusedOldestFirstAndThenNewOnesAreMade) {
    // A pool of size 0 makes no instances, but it registers the template. Without it the recycles
    // below would destroy a and b instead of parking them.
    pool.CreatePool(coin, 0);
    GameObject* a = pool.Spawn(coin, world);
    GameObject* b = pool.Spawn(coin, world);
    // b goes back first although it was spawned second, so getting b first rules out both spawn
    // order and last-in-first-out.
    pool.Recycle(b);
    pool.Recycle(a);
    EXPECT_EQ(pool.Spawn(coin, world), b);
    EXPECT_EQ(pool.Spawn(coin, world), a);
    // Both idle instances are out again, so the empty queue forces a third object.
    GameObject* c = pool.Spawn(coin, world);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool.CountSpawned(coin), 3u);
}

// A run takes and gives back the same few instances thousands of times: the order stays
// oldest-recycled-first however long it goes, and nothing new is made.
TEST_F(ObjectPoolTest, AlongCycleKeepsTheOrderAndTheInstances) {
    pool.CreatePool(coin, 6);
    // GetPooled lists the queue front first, which lets this copy serve as a model that is updated
    // by hand beside the real pool.
    std::vector<GameObject*> parked = pool.GetPooled(coin);  // the queue as it should be
    std::vector<GameObject*> out;
    for (int round = 0; round < 300; ++round) {
        // Take one or two, give back as many: the queue never empties and its front moves on.
        const int n = 1 + round % 2;
        for (int k = 0; k < n; ++k) {
            GameObject* taken = pool.Spawn(coin, world);
            // Fatal on purpose: after one mismatch the model and the pool are out of step and
            // later rounds would tell nothing.
            ASSERT_EQ(taken, parked.front()) << "round " << round;
            parked.erase(parked.begin());
            out.push_back(taken);
        }
        for (int k = 0; k < n; ++k) {
            // Varies the order of return. Rounds that take two are odd, so round * 7 is odd and %
            // 2 gives 1: the later one goes back first, then index 0 for the one left. Rounds that
            // take one give it straight back.
            GameObject* back = out[static_cast<std::size_t>(round * 7 + k) % out.size()];
            std::erase(out, back);
            pool.Recycle(back);
            parked.push_back(back);
        }
    }
    // 150 rounds of one and 150 of two make 450 spawns, all served by the same six instances.
    EXPECT_EQ(pool.GetPooled(coin), parked);
    EXPECT_EQ(pool.CountSpawned(coin), 0u);
}

TEST_F(ObjectPoolTest, ADelayedRecycleParksTheInstanceOnceItsTimeIsUp) {
    pool.CreatePool(coin, 0);
    GameObject* a = pool.Spawn(coin, world);
    GameObject* b = pool.Spawn(coin, world);
    // A Ref tests false once its object is gone, which a raw pointer cannot tell.
    const Ref<GameObject> ra(a), rb(b);
    pool.Recycle(a, 0.5f);
    pool.Recycle(b, 0.5f);
    App::Current().Destroy(b);  // gone before its time: nothing left to recycle
    test::StepSeconds(app, 0.4);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(pool.CountPooled(coin), 0u);
    // 0.4 s and 0.2 s add up to 0.6 s, which passes the 0.5 s delay; the checks above ran while it
    // was still pending.
    test::StepSeconds(app, 0.2);
    ASSERT_TRUE(ra);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(a->activeInHierarchy());
    // Only a is in the queue: the delayed recycle of b ran out without parking a dead object.
    EXPECT_EQ(pool.GetPooled(coin), std::vector<GameObject*>{a});
    EXPECT_EQ(pool.Spawn(coin, world), a);
}

TEST_F(ObjectPoolTest, ADelayOfNothingRecyclesAtOnce) {
    pool.CreatePool(coin, 0);
    GameObject* a = pool.Spawn(coin, world);
    // No frame is stepped before the check, so a zero delay has to be handled inside the call
    // itself.
    pool.Recycle(a, 0.0f);
    EXPECT_EQ(pool.CountPooled(coin), 1u);
}

TEST_F(ObjectPoolTest, TemplatesWithoutAPoolAreInstantiatedAndDestroyedOnRecycle) {
    GameObject* g1 = pool.Spawn(gem, world);
    GameObject* g2 = pool.Spawn(gem, world);
    EXPECT_NE(g1, g2);
    EXPECT_FALSE(pool.HasPool(gem));
    // The pool keeps track of spawned instances even for a template that has no pool.
    EXPECT_EQ(pool.CountSpawned(gem), 2u);
    Ref<GameObject> r1(g1);
    pool.Recycle(g1);
    // Stepping a frame lets the destruction take effect before the Ref is looked at.
    test::StepFrames(app, 1);
    EXPECT_FALSE(r1) << "nothing to recycle into: destroyed";
    EXPECT_EQ(pool.CountPooled(gem), 0u);

    GameObject* stranger = app.CreateObject("stranger");
    Ref<GameObject> rs(stranger);
    pool.Recycle(stranger);
    test::StepFrames(app, 1);
    EXPECT_FALSE(rs) << "an object the pool never spawned is destroyed";
}

TEST_F(ObjectPoolTest, RecycleIgnoresNullDestroyedAndIdleInstances) {
    pool.CreatePool(coin, 1);
    GameObject* idle = pool.GetPooled(coin).at(0);
    Ref<GameObject> ref(idle);
    pool.Recycle(nullptr);
    // An idle instance is not spawned either, so it must be told apart from a stranger, which
    // Recycle would destroy.
    pool.Recycle(idle);
    test::StepFrames(app, 1);
    EXPECT_TRUE(ref) << "an idle instance is not destroyed by a second recycle";
    EXPECT_EQ(pool.CountPooled(coin), 1u);

    GameObject* out = pool.Spawn(coin, world);
    pool.Recycle(out);
    // If the second call queued the object again, two later spawns would be handed the same
    // instance.
    pool.Recycle(out);
    EXPECT_EQ(pool.CountPooled(coin), 1u) << "parked once";
}

TEST_F(ObjectPoolTest, RecycleAllParksEverySpawnedInstanceOfOneOrAllTemplates) {
    pool.CreateStartupPools({{coin, 0}, {gem, 0}});
    for (int i = 0; i < 3; ++i) pool.Spawn(coin, world);
    for (int i = 0; i < 2; ++i) pool.Spawn(gem, world);
    pool.RecycleAll(coin);
    EXPECT_EQ(pool.CountPooled(coin), 3u);
    EXPECT_EQ(pool.CountSpawned(gem), 2u);
    pool.RecycleAll();
    EXPECT_EQ(pool.CountPooled(gem), 2u);
    // All five spawned objects were children of world, so zero children shows that parking also
    // moves them out of their parent.
    EXPECT_EQ(world->childCount(), 0u);
}

TEST_F(ObjectPoolTest, DestroyAllTakesSpawnedAndIdleInstancesAndKeepsThePool) {
    pool.CreatePool(coin, 2);
    Ref<GameObject> out(pool.Spawn(coin, world));
    Ref<GameObject> idle(pool.GetPooled(coin).at(0));
    pool.CreatePool(gem, 1);
    pool.DestroyAll(coin);
    // Both counts drop at once, while the objects themselves are only checked after a frame has
    // passed.
    EXPECT_EQ(pool.CountPooled(coin), 0u);
    EXPECT_EQ(pool.CountSpawned(coin), 0u);
    test::StepFrames(app, 1);
    EXPECT_FALSE(out);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(pool.HasPool(coin));
    EXPECT_EQ(pool.CountPooled(gem), 1u) << "other templates untouched";
    EXPECT_NE(pool.Spawn(coin, world), nullptr);
}

TEST_F(ObjectPoolTest, DestroyPooledLeavesSpawnedInstancesAlone) {
    pool.CreatePool(coin, 2);
    Ref<GameObject> out(pool.Spawn(coin, world));
    pool.DestroyPooled(coin);
    test::StepFrames(app, 1);
    EXPECT_TRUE(out);
    EXPECT_EQ(pool.CountPooled(coin), 0u);
    // The pool outlives the loss of its idle instances, so this object is parked and not
    // destroyed.
    pool.Recycle(out.Get());
    EXPECT_EQ(pool.CountPooled(coin), 1u);
}

TEST_F(ObjectPoolTest, InstancesDestroyedByOtherCodeAreSkipped) {
    pool.CreatePool(coin, 2);
    const std::vector<GameObject*> idle = pool.GetPooled(coin);
    // Destroyed through the App, without telling the pool, which still has to leave the object out
    // of its counts and spawns.
    app.Destroy(idle[0]);
    test::StepFrames(app, 1);
    EXPECT_EQ(pool.CountPooled(coin), 1u);
    GameObject* next = pool.Spawn(coin, world);
    EXPECT_EQ(next, idle[1]) << "the destroyed idle one is passed over";
    app.Destroy(next);
    test::StepFrames(app, 1);
    EXPECT_EQ(pool.CountSpawned(coin), 0u);
    pool.RecycleAll(coin);
    EXPECT_EQ(pool.CountPooled(coin), 0u) << "nothing alive to recycle";
    GameObject* fresh = pool.Spawn(coin, world);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
}

TEST_F(ObjectPoolTest, ClearDestroysIdleInstancesAndForgetsEverything) {
    pool.CreatePool(coin, 2);
    Ref<GameObject> out(pool.Spawn(coin, world));
    Ref<GameObject> idle(pool.GetPooled(coin).at(0));
    pool.Clear();
    EXPECT_FALSE(pool.HasPool(coin));
    EXPECT_EQ(pool.CountAllPooled(), 0u);
    // The object is still alive here, but its link to the template is gone, which is why the later
    // recycle treats it as a stranger.
    EXPECT_EQ(pool.TemplateOf(out.Get()), nullptr);
    test::StepFrames(app, 1);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(out) << "spawned instances stay in the world";
    pool.Recycle(out.Get());
    test::StepFrames(app, 1);
    EXPECT_FALSE(out) << "no longer known to the pool: destroyed";
}

TEST_F(ObjectPoolTest, ASceneLoadEmptiesThePool) {
    app.RegisterScene("next", [] {});
    pool.CreatePool(coin, 2);
    pool.Spawn(coin, world);
    app.LoadScene("next");
    // Checked straight after the load, with no frame in between.
    EXPECT_FALSE(pool.HasPool(coin));
    EXPECT_EQ(pool.CountAllPooled(), 0u);
    pool.CreatePool(coin, 1);
    EXPECT_EQ(pool.CountPooled(coin), 1u);
    // The new idle instance has to belong to the scene now active, not to the one the earlier
    // instances were parked in.
    EXPECT_EQ(pool.GetPooled(coin).at(0)->scene(), &app.activeScene());
}

TEST_F(ObjectPoolTest, SpawnByComponentReturnsTheInstancesComponent) {
    pool.CreatePool(coin, 1);
    const Coin* templateCoin = coin->GetComponent<Coin>();
    Coin* c = pool.Spawn(templateCoin, world, {1, 2, 3}, kIdentity);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, templateCoin);
    EXPECT_EQ(&c->gameObject(), pool.GetSpawned(coin).at(0));
    pool.Recycle(c);
    EXPECT_EQ(pool.CountPooled(coin), 1u);
    // The cast gives the null a component type, so this reaches the component form of Spawn; a
    // missing template gives a null result there too.
    EXPECT_EQ(pool.Spawn(static_cast<const Coin*>(nullptr), world, {}, kIdentity), nullptr);
}

TEST_F(ObjectPoolTest, RecycleFromTheInstancesOwnOnDisableIsHarmless) {
    // The instance recycles itself when disabled, as a self-cleaning effect might.
    class SelfRecycler : public ComponentT<SelfRecycler> {
    public:
        // Runs while Recycle is switching the object off, so the pool is entered again for the
        // same instance. The inner call must neither park it twice nor destroy it.
        void OnDisable() override { Pool().Recycle(&gameObject()); }
    };
    GameObject* fx = app.CreateTemplate("fx");
    fx->AddComponent<SelfRecycler>();
    pool.CreatePool(fx, 0);
    GameObject* out = pool.Spawn(fx, world);
    pool.Recycle(out);
    EXPECT_EQ(pool.CountPooled(fx), 1u);
    Ref<GameObject> ref(out);
    // A destruction asked for by the inner call would show after this frame.
    test::StepFrames(app, 1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(pool.Spawn(fx, world), out);
}

TEST_F(ObjectPoolTest, SpawnWithoutATemplateGivesNullAndALogLine) {
    const std::size_t before = app.log().Count();
    EXPECT_EQ(pool.Spawn(nullptr, world), nullptr);
    EXPECT_EQ(app.log().Count(), before + 1);
}

// Uses no fixture, as it needs two Apps one after the other; the inner braces end the first before
// the second is built.
TEST(ObjectPoolAcrossApps, ANewAppStartsWithAnEmptyPool) {
    {
        App first;
        GameObject* t = first.CreateTemplate("t");
        Pool().CreatePool(t, 3);
        ASSERT_EQ(Pool().CountAllPooled(), 3u);
    }
    App second;
    EXPECT_EQ(Pool().CountAllPooled(), 0u);
    GameObject* t = second.CreateTemplate("t");
    EXPECT_FALSE(Pool().HasPool(t));
    EXPECT_NE(Pool().Spawn(t), nullptr);
}

}  // namespace
}  // namespace tw
