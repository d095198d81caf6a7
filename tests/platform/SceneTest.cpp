/*
 * Drives an App by hand, stepping it frame by frame, and checks the scene layer: lifecycle order,
 * activation, destruction, cloning, searches, scene loads, parenting, focus, delayed calls,
 * singletons and the rotation helpers. Most tests attach a Recorder, which writes "label.Method"
 * strings through a global pointer into the fixture's list; Take empties that list, so a
 * comparison covers just what happened since the last Take. Calls made between steps act from
 * outside a frame, which matters where work is put off to a frame's end. Exact vectors are
 * compared where order is the point, and searched or counted where other entries may be mixed in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/app/Singleton.h"
#include "platform/scene/Math.h"
#include "support/Frames.h"

namespace tw {
namespace {

// Points at the running fixture's list between SetUp and TearDown and is null otherwise, so
// Recorder calls made while the App member is built or torn down are dropped instead of written.
std::vector<std::string>* g_events = nullptr;

// Records every lifecycle call it gets.
class Recorder : public ComponentT<Recorder> {
public:
    // Read at the moment of each note, not at creation. A label set after AddComponent therefore
    // misses the Awake note, which still says "r", unless a construction batch or a template holds
    // Awake back.
    std::string label = "r";
    int value = 0;
    Ref<GameObject> other;
    Ref<Recorder> peer;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void OnAnimate() override { Note("OnAnimate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Unfocus"); }
    // Returning true claims the operation whatever its name, so a Recorder accepts any delayed
    // call and the note shows which one arrived.
    bool Call(std::string_view op) override {
        Note("Call " + std::string(op));
        return true;
    }
    // Hands over each field under its name. The clone test relies on this set: a plain value, a
    // text and two kinds of reference. A field added to the class needs a line here too if copies
    // are to be checked for it.
    void VisitFields(FieldVisitor& v) override {
        v.Field("label", label);
        v.Field("value", value);
        v.Field("other", other);
        v.Field("peer", peer);
    }

private:
    void Note(const std::string& what) {
        // The null check lets a Recorder outlive the window in which a test is listening.
        if (g_events) g_events->push_back(label + "." + what);
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Runs before the fixture's members are destroyed, so the OnDisable and OnDestroy notes of the
    // dying app find a null pointer.
    void TearDown() override { g_events = nullptr; }
    // Swaps in an empty list and returns the old one, so reading and clearing are one step and no
    // entry is seen twice.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    // Declared before app so that it is destroyed after it.
    std::vector<std::string> events;
    App app;
};

// Awake and OnEnable come straight from AddComponent, while Start waits for the first step and
// then precedes the other frame calls. Start is absent from the second step, which shows it runs
// once.
TEST_F(SceneTest, FirstFrameRunsLifecycleInOrder) {
    GameObject* o = app.CreateObject("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    app.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.OnAnimate"}));
    app.Step(0.01f);  // no fixed step due yet
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Update", "r.OnAnimate"}));
}

// Between BeginConstruction and EndConstruction a component exists but has had no lifecycle call.
// The label changed in between appears in the Awake note, which proves the fields were in place by
// then.
TEST_F(SceneTest, ConstructionBatchDefersAwakeUntilFieldsAreSet) {
    app.BeginConstruction();
    GameObject* o = app.CreateObject("a");
    auto* r = o->AddComponent<Recorder>();
    r->label = "built";
    EXPECT_TRUE(Take().empty());
    app.EndConstruction();
    EXPECT_EQ(Take(), (std::vector<std::string>{"built.Awake", "built.OnEnable"}));
}

// The child's own flag stays true while its parent is off: activeSelf is the object's switch,
// activeInHierarchy also takes in its ancestors. Switching the parent back on brings OnEnable
// alone, without a second Awake.
TEST_F(SceneTest, DeactivationDisablesChildrenAndStopsNothingTwice) {
    GameObject* parent = app.CreateObject("p");
    GameObject* child = app.CreateObject("c", parent);
    child->AddComponent<Recorder>()->label = "c";
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    app.Step(test::kFrame);
    EXPECT_TRUE(Take().empty()) << "inactive objects get no frame steps";
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
}

// The reverse of the usual order: the component is added to an object already switched off, so
// both Awake and OnEnable are held until the first SetActive(true).
TEST_F(SceneTest, InactiveObjectAwakensOnFirstActivation) {
    GameObject* o = app.CreateObject("a");
    o->SetActive(false);
    o->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

// Destroy only marks the object. The next step still gives it Update and OnAnimate, then OnDisable
// and OnDestroy in that order, and afterwards references to the object and to its component both
// read null. No FixedUpdate shows up because 0.01 + 0.001 s stays below the 0.02 s fixed step.
TEST_F(SceneTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    GameObject* o = app.CreateObject("a");
    Ref<GameObject> ref(o);
    Ref<Recorder> rec(o->AddComponent<Recorder>());
    app.Step(0.01f);
    Take();
    app.Destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    app.Step(0.001f);
    const auto ev = Take();
    EXPECT_EQ(ev, (std::vector<std::string>{"r.Update", "r.OnAnimate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_EQ(rec.Get(), nullptr);
}

TEST_F(SceneTest, ObjectFreedBeforeItsFirstFrameNeverStarts) {
    GameObject* o = app.CreateObject("short-lived");
    o->AddComponent<Recorder>()->label = "gone";
    GameObject* child = app.CreateObject("child", o);
    child->AddComponent<Recorder>()->label = "child";
    app.DestroyImmediate(o);
    // Drops the notes of creation and destruction, so what is left to check is whether the later
    // frames call anything.
    Take();
    test::StepFrames(app, 2);  // the pending starts must not touch freed components
    EXPECT_TRUE(Take().empty());
}

// Covers both ways of destroying off the usual schedule. DestroyImmediate clears the reference on
// return, and a tag search then passes over the dead object and finds b. The delayed form counts
// time: 0.5 s at 60 frames a second is 30 frames, so b is alive after 29 and gone after one more.
TEST_F(SceneTest, DestroyImmediateAndDelayed) {
    GameObject* a = app.CreateObject("a");
    GameObject* b = app.CreateObject("b");
    Ref<GameObject> ra(a), rb(b);
    app.DestroyImmediate(a);
    EXPECT_FALSE(ra);
    EXPECT_EQ(app.FindWithTag("Untagged"), b);
    app.Destroy(b, 0.5f);
    test::StepFrames(app, 29);
    EXPECT_TRUE(rb);
    test::StepFrames(app, 1);
    EXPECT_FALSE(rb);
}

// The template holds two Recorders on its root and one on its body. References to things inside it
// (other, peer) must point at the matching parts of the copy, while one to an object outside must
// stay as it was.
TEST_F(SceneTest, InstantiateClonesFieldsAndRemapsInnerReferences) {
    GameObject* outside = app.CreateObject("outside");
    GameObject* tmpl = app.CreateTemplate("champion");
    GameObject* body = app.CreateObject("body", tmpl);
    auto* r = tmpl->AddComponent<Recorder>();
    r->label = "t";
    r->value = 7;
    r->other = body;
    r->peer = body->AddComponent<Recorder>();
    auto* outer = tmpl->AddComponent<Recorder>();
    outer->label = "o";
    outer->other = outside;
    EXPECT_TRUE(Take().empty()) << "templates get no lifecycle calls";

    GameObject* copy = app.Instantiate(*tmpl);
    // GetComponent gives the first match, the copy of r; the second Recorder is reached through
    // components()[1] below.
    auto* rc = copy->GetComponent<Recorder>();
    ASSERT_NE(rc, r);
    EXPECT_EQ(rc->value, 7);
    EXPECT_EQ(rc->other.Get(), copy->Find("body"));
    EXPECT_EQ(rc->peer.Get(), copy->Find("body")->GetComponent<Recorder>());
    EXPECT_EQ(copy->components()[1]->gameObject().name, "champion");
    EXPECT_EQ(static_cast<Recorder*>(copy->components()[1].get())->other.Get(), outside)
        << "references outside the template stay";
    const auto ev = Take();
    // Finding "t.Awake" instead of "r.Awake" shows the label was copied before the new component
    // awoke. A search is used since the copy makes several other notes.
    EXPECT_NE(std::find(ev.begin(), ev.end(), "t.Awake"), ev.end());
}

// Searches skip inactive objects. Switching off a also hides b's Recorder, since b sits under a;
// passing true to FindObjectOfType brings inactive ones back in.
TEST_F(SceneTest, FindByTagAndType) {
    GameObject* a = app.CreateObject("a");
    a->tag = "PlayManager";
    GameObject* b = app.CreateObject("b", a);
    b->AddComponent<Recorder>();
    EXPECT_EQ(app.FindWithTag("PlayManager"), a);
    EXPECT_EQ(app.FindWithTag("nothing"), nullptr);
    EXPECT_EQ(app.FindObjectOfType<Recorder>(), b->GetComponent<Recorder>());
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), b->GetComponent<Recorder>());
    a->SetActive(false);
    EXPECT_EQ(app.FindWithTag("PlayManager"), nullptr);
    EXPECT_EQ(app.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(app.FindObjectOfType<Recorder>(true), nullptr);
}

// A search's answer is kept between calls: every kind of scene edit must show in the next one.
TEST_F(SceneTest, FindObjectOfTypeFollowsEveryEditOfTheScene) {
    // The cases build on each other in order, each editing the scene the last one left, so they
    // can't be reordered or run alone. The expected answer is the first active Recorder in scene
    // order, with a parent coming before its children.
    GameObject* first = app.CreateObject("first");
    GameObject* second = app.CreateObject("second");
    GameObject* holder = app.CreateObject("holder");
    Recorder* one = first->AddComponent<Recorder>();
    Recorder* two = second->AddComponent<Recorder>();
    struct Case {
        const char* edit;
        std::function<void()> apply;
        // A function, not a stored pointer, because later cases reassign one and two; it is called
        // after apply and so sees the new values.
        std::function<Recorder*()> expected;
    };
    const std::vector<Case> cases = {
        {"first in scene order", [] {}, [&] { return one; }},
        {"deactivated", [&] { first->SetActive(false); }, [&] { return two; }},
        {"reactivated", [&] { first->SetActive(true); }, [&] { return one; }},
        {"moved after the other", [&] { first->SetSiblingIndex(2); }, [&] { return two; }},
        {"moved back", [&] { first->SetSiblingIndex(0); }, [&] { return one; }},
        {"put under an inactive parent", [&] { holder->SetActive(false); first->SetParent(holder); },
         [&] { return two; }},
        {"destroyed", [&] { app.DestroyImmediate(second); }, [] { return nullptr; }},
        {"its parent reactivated", [&] { holder->SetActive(true); }, [&] { return one; }},
        {"a component added to the parent", [&] { two = holder->AddComponent<Recorder>(); }, [&] { return two; }},
        {"a new object in front", [&] {
             GameObject* front = app.CreateObject("front");
             front->SetSiblingIndex(0);
             one = front->AddComponent<Recorder>();
         }, [&] { return one; }},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(app.FindObjectOfType<Recorder>(), c.expected()) << c.edit;
        // Asking again without an edit checks that the kept answer agrees with the freshly found
        // one.
        EXPECT_EQ(app.FindObjectOfType<Recorder>(), c.expected()) << c.edit << ", asked again";
    }
}

// Shapes of class tree a component lookup must tell apart, each asked twice (the answer per
// class is kept): a class, one derived from it, an interface beside Component.
class Shouter {
public:
    virtual ~Shouter() = default;
    virtual int Loudness() const { return 1; }
};
class Base : public ComponentT<Base> {};
// Shouter stands beside the Component side of this class, not below it. Going from a Component
// pointer to a Shouter pointer is a cross-cast, which static_cast cannot do and which may change
// the address.
class Derived final : public ComponentT<Derived, Base>, public Shouter {};
class Other final : public ComponentT<Other> {};

TEST_F(SceneTest, ComponentLookupsTellEveryClassApart) {
    GameObject* base = app.CreateObject("base");
    GameObject* derived = app.CreateObject("derived");
    GameObject* other = app.CreateObject("other");
    base->AddComponent<Base>();
    derived->AddComponent<Derived>();
    other->AddComponent<Other>();
    struct Case {
        GameObject* object;
        bool base, derived, shouter, other;
    };
    // A row lists the object and which of the four lookups should succeed on it. Derived answers
    // to Base, itself and Shouter, whereas a plain Base must not answer to Derived.
    const Case cases[] = {{base, true, false, false, false},
                          {derived, true, true, true, false},
                          {other, false, false, false, true}};
    // The first round may have to work the answers out, the second gets the kept ones. Mixing
    // objects of different classes within a round would expose an answer kept for the wrong class.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            Component* only = c.object->components().front().get();
            EXPECT_EQ(c.object->GetComponent<Base>() != nullptr, c.base) << c.object->name;
            EXPECT_EQ(c.object->GetComponent<Derived>() != nullptr, c.derived) << c.object->name;
            EXPECT_EQ(c.object->GetComponent<Other>() != nullptr, c.other) << c.object->name;
            // Comparing with dynamic_cast checks the address itself, not just whether the cast
            // succeeded. The Loudness call at the end goes through that pointer as a last proof.
            EXPECT_EQ(ComponentAs<Shouter>(only), dynamic_cast<Shouter*>(only)) << c.object->name;
            EXPECT_EQ(ComponentAs<Shouter>(only) != nullptr, c.shouter) << c.object->name;
            if (c.base) {
                EXPECT_EQ(static_cast<Component*>(c.object->GetComponent<Base>()), only) << c.object->name;
            }
        }
    EXPECT_EQ(ComponentAs<Shouter>(derived->components().front().get())->Loudness(), 1);
}

// Loading from outside a frame runs the registered builder before LoadScene returns, so built is
// already 1. The object marked with DontDestroyOnLoad before the load survives; the unmarked one
// is gone.
TEST_F(SceneTest, SceneLoadAtEndOfFrameKeepsPersistentObjects) {
    int built = 0;
    app.RegisterScene("play", [&] {
        ++built;
        app.CreateObject("fresh")->AddComponent<Recorder>()->label = "fresh";
    });
    GameObject* keep = app.CreateObject("keep");
    keep->AddComponent<Recorder>()->label = "keep";
    app.DontDestroyOnLoad(keep);
    GameObject* old = app.CreateObject("old");
    Ref<GameObject> oldRef(old);
    test::StepFrames(app, 1);
    Take();
    app.LoadScene("play");  // outside a frame: at once
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(keep->IsLive());
    EXPECT_EQ(app.activeScene().name(), "play");
}

// A window does not draw a scene that has not run a frame yet.
TEST_F(SceneTest, TheFrameThatLoadsASceneSaysSoAndTheNextOneDoesNot) {
    app.RegisterScene("play", [&] { app.CreateObject("fresh"); });
    test::StepFrames(app, 1);
    // Baseline: an ordinary frame must leave the flag false, otherwise the true one below would
    // prove nothing.
    EXPECT_FALSE(app.sceneLoadedThisFrame());
    app.Post([&] { app.LoadScene("play"); });  // inside the next frame, so it loads at its end
    test::StepFrames(app, 1);
    EXPECT_TRUE(app.sceneLoadedThisFrame());
    EXPECT_EQ(app.activeScene().name(), "play");
    test::StepFrames(app, 1);
    EXPECT_FALSE(app.sceneLoadedThisFrame());
}

// With true the world position is held and the local one recomputed: 1 under a parent at 10
// becomes 1 - 10 = -9. With false the local value is held, so leaving the parent puts the object
// at world x = -9.
TEST_F(SceneTest, SetParentKeepsWorldPositionWhenAsked) {
    GameObject* p = app.CreateObject("p");
    p->transform.localPosition = {10, 0, 0};
    GameObject* c = app.CreateObject("c");
    c->transform.localPosition = {1, 2, 3};
    c->SetParent(p, true);
    EXPECT_NEAR(c->transform.position().x, 1.0f, 1e-5);
    EXPECT_NEAR(c->transform.localPosition.x, -9.0f, 1e-5);
    c->SetParent(nullptr, false);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_NEAR(c->transform.position().x, -9.0f, 1e-5);
}

TEST_F(SceneTest, FocusReachesComponents) {
    app.CreateObject("a")->AddComponent<Recorder>();
    test::StepFrames(app, 1);
    Take();
    app.SetFocus(false);
    app.Step(0.001f);
    // The list was emptied before the change, so front() is the first note since then: the focus
    // call comes ahead of that frame's Update.
    EXPECT_EQ(Take().front(), "r.Unfocus");
    EXPECT_FALSE(app.hasFocus());
}

// A call due in 0.5 s arrives on the 30th frame after Invoke: none after 29 frames, exactly one
// after the next. Counting is needed because the Update notes share the list. Cancelling by name
// removes Other and leaves DestroyHud pending.
TEST_F(SceneTest, DelayedCallsRunOnScaledTimeAndCancel) {
    auto* r = app.CreateObject("a")->AddComponent<Recorder>();
    test::StepFrames(app, 1);
    Take();
    r->Invoke("DestroyHud", 0.5f);
    r->Invoke("Other", 0.5f);
    r->CancelInvoke("Other");
    EXPECT_TRUE(r->IsInvoking("DestroyHud"));
    test::StepFrames(app, 29);
    auto ev = Take();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r.Call DestroyHud"), 0);
    test::StepFrames(app, 1);
    ev = Take();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r.Call DestroyHud"), 1);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r.Call Other"), 0);
}

class OneOperation : public ComponentT<OneOperation> {
public:
    int calls = 0;
    // The comparison comes first, so an unknown name neither counts nor returns true. For "Known"
    // the increment makes calls at least 1, and the result is true.
    bool Call(std::string_view op) override { return op == "Known" && ++calls > 0; }
};

// A misspelt name must not pass in silence (the rule it stood for would never run).
TEST_F(SceneTest, ADelayedCallOfAnUnknownOperationWritesOneLine) {
    auto* c = app.CreateObject("a")->AddComponent<OneOperation>();
    test::StepFrames(app, 1);
    // Empties the log so that the comparison below sees just the lines of the two calls.
    app.log().TakeNew();
    c->Invoke("Known", 0.0f);
    c->Invoke("Knwon", 0.0f);
    test::StepFrames(app, 1);
    EXPECT_EQ(c->calls, 1);
    EXPECT_EQ(app.log().TakeNew(), std::vector<std::string>{"Invoke: OneOperation has no operation Knwon"});
}

// The scheduler keeps its own copy of a delayed call's name: the caller's string may be
// rewritten or gone long before the call is due, and another string of the same text still
// finds and cancels it.
TEST_F(SceneTest, ADelayedCallKeepsItsNameAfterTheCallersStringIsGone) {
    auto* c = app.CreateObject("a")->AddComponent<OneOperation>();
    test::StepFrames(app, 1);
    app.log().TakeNew();
    {
        std::string name = "Kn";
        name += "own and a tail long enough to live on the heap";
        name.resize(5);
        c->Invoke(name, 0.1f);
        name.assign(name.size(), '?');
        c->Invoke(name, 0.1f);  // "?????": same length, another name
        name = "x";
        c->Invoke(std::string("Kno") + "wn", 0.1f);  // a temporary
    }
    EXPECT_TRUE(c->IsInvoking(std::string("Kno") + "wn"));
    EXPECT_TRUE(c->IsInvoking("?????"));
    // Equal text in a different string object must be enough to find the call.
    c->CancelInvoke(std::string(5, '?'));
    EXPECT_FALSE(c->IsInvoking("?????"));
    // 0.1 s is 6 frames, enough for both calls of Known to fall due.
    test::StepFrames(app, 6);
    EXPECT_EQ(c->calls, 2) << "both calls of Known ran";
    EXPECT_TRUE(app.log().TakeNew().empty()) << "the cancelled one was never called";
}

class Manager : public Singleton<Manager> {
public:
    int awakened = 0;
    void OnSingletonAwake() override { ++awakened; }
};

// The first Manager registers itself and its object moves to the persistent scene. A later one
// doesn't replace it: its whole object is gone after one frame, and Instance still returns the
// first.
TEST_F(SceneTest, SingletonRegistrationRule) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    GameObject* first = app.CreateObject("first");
    auto* m = first->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->awakened, 1);
    EXPECT_EQ(first->scene(), &app.persistentScene()) << "kept across scene loads";
    GameObject* second = app.CreateObject("second");
    Ref<GameObject> secondRef(second);
    second->AddComponent<Manager>();
    test::StepFrames(app, 1);
    EXPECT_FALSE(secondRef) << "a duplicate destroys its own object";
    EXPECT_EQ(Manager::Instance(), m);
}

// Inside the batch Awake has not run, so Instance has to search the scene. EndConstruction then
// awakens the same component, which must not be taken for a duplicate of itself or be counted
// twice.
TEST_F(SceneTest, SingletonLookupBeforeRegistrationFindsSceneObject) {
    app.BeginConstruction();
    auto* m = app.CreateObject("m")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), m) << "found in the scene and registered";
    app.EndConstruction();
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->awakened, 1);
}

// Uses plain TEST with its own App objects since the first must be destroyed midway. Once it is
// gone, the second must not find the first's Manager.
TEST(AppTest, FreshAppsAreIndependent) {
    {
        App a;
        a.CreateObject("x")->AddComponent<Manager>();
        EXPECT_NE(Manager::Instance(), nullptr);
    }
    App b;
    EXPECT_EQ(Manager::Instance(), nullptr);
}

// A yaw of 90 degrees turns +Z onto +X, which fixes the sign of the heading.
TEST(MathTest, EulerRoundTripAndHeadings) {
    const glm::quat yaw90 = Euler(0, 90, 0);
    const glm::vec3 fwd = yaw90 * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.x, 1.0f, 1e-5);
    EXPECT_NEAR(fwd.z, 0.0f, 1e-5);
    for (const glm::vec3 e : {glm::vec3(30, 45, 0), glm::vec3(10, 270, 5), glm::vec3(0, 180, 0)}) {
        const glm::vec3 back = EulerAngles(Euler(e));
        // Compares rotations, not angles, since different triples can mean the same turn: (0, 180,
        // 0) and (180, 0, 180) are one rotation.
        EXPECT_LT(AngleBetween(Euler(back), Euler(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Halfway between no turn and 90 degrees is 45 even for a normalised linear blend, because the
    // midpoint is symmetric.
    const glm::quat half = Nlerp(kIdentity, Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(EulerAngles(half).y, 45.0f, 0.01f);
    EXPECT_LT(AngleBetween(Nlerp(kIdentity, yaw90, 2.0f), yaw90), 0.01f) << "factor clamps";
}

}  // namespace
}  // namespace tw
