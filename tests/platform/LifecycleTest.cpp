// The frame's calls while objects come and go: components are enabled, disabled, woken,
// pooled and destroyed between frames and in the middle of one, and every component that is
// active and enabled must still get its Start once and one Update per frame, no more.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/time/Time.h"
#include "support/Frames.h"

namespace tw {
namespace {

// What one component got, kept outside it so that it can be read after the component is gone.
struct Tally {
    int starts = 0;
    int updates = 0;
    int enables = 0;   // OnEnable calls less OnDisable calls
    bool twiceInAFrame = false;
    bool updateBeforeStart = false;
    std::int64_t lastFrame = -1;
};

class Counter : public ComponentT<Counter> {
public:
    explicit Counter(Tally* t) : tally(t) {}
    Tally* tally;
    void OnEnable() override { ++tally->enables; }
    void OnDisable() override { --tally->enables; }
    void Start() override { ++tally->starts; }
    void Update() override {
        if (tally->starts == 0) tally->updateBeforeStart = true;
        if (tally->lastFrame == Time::frameCount()) tally->twiceInAFrame = true;
        tally->lastFrame = Time::frameCount();
        ++tally->updates;
    }
};

// Runs one piece of work from its Update, the next time it is armed.
class Driver : public ComponentT<Driver> {
public:
    std::function<void()> work;
    void Update() override {
        if (auto w = std::exchange(work, nullptr)) w();
    }
};

// Every object's own walk up its parents, against the flag the object keeps.
bool ActiveByWalk(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

class LifecycleTest : public ::testing::Test {
protected:
    Counter* AddCounter(GameObject& o) {
        tallies.push_back(std::make_unique<Tally>());
        return o.AddComponent<Counter>(tallies.back().get());
    }

    std::vector<std::unique_ptr<Tally>> tallies;  // first, so that they outlive the app's last OnDisable
    App app;
};

// Random edits between frames (each kind of join and leave, many at a time so that the frame's
// lists are closed up again and again): after each frame, exactly those active and enabled
// when it began got one Update, and every one that ever ran started once, before it ran.
TEST_F(LifecycleTest, BetweenFramesEveryActiveEnabledComponentGetsOneUpdate) {
    std::mt19937 rng(7);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<GameObject*> holders;
    for (int i = 0; i < 4; ++i) holders.push_back(app.CreateObject("holder" + std::to_string(i)));
    struct Entry {
        Ref<Counter> counter;
        Tally* tally;
    };
    std::vector<Entry> entries;
    const auto spawn = [&] {
        GameObject* parent = below(3) == 0 ? nullptr : holders[below(holders.size())];
        Counter* c = AddCounter(*app.CreateObject("c", parent));
        entries.push_back({Ref<Counter>(c), c->tally});
    };
    for (int i = 0; i < 24; ++i) spawn();

    for (int frame = 0; frame < 400; ++frame) {
        for (std::size_t edits = below(7); edits > 0; --edits) {
            Counter* c = entries[below(entries.size())].counter.Get();
            switch (below(7)) {
                case 0: if (c) c->SetEnabled(!c->enabled()); break;
                case 1: if (c) c->gameObject().SetActive(!c->gameObject().activeSelf()); break;
                case 2: {
                    GameObject* h = holders[below(holders.size())];
                    h->SetActive(!h->activeSelf());
                    break;
                }
                case 3: if (c) c->gameObject().SetParent(below(2) ? holders[below(holders.size())] : nullptr); break;
                case 4: if (c) app.DestroyImmediate(&c->gameObject()); break;
                case 5: if (c) app.Destroy(&c->gameObject()); break;  // at the end of the next frame
                default: spawn(); break;
            }
        }
        std::vector<int> expected;
        for (const Entry& e : entries)
            expected.push_back(e.tally->updates + (e.counter && e.counter->isActiveAndEnabled() ? 1 : 0));
        test::StepFrames(app, 1);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Tally& t = *entries[i].tally;
            ASSERT_EQ(t.updates, expected[i]) << "component " << i << " at frame " << frame;
            ASSERT_EQ(t.starts, t.updates > 0 ? 1 : 0) << "component " << i << " at frame " << frame;
            ASSERT_FALSE(t.updateBeforeStart) << "component " << i;
            ASSERT_FALSE(t.twiceInAFrame) << "component " << i;
        }
    }
}

// Edits made by one component's Update to another that comes before or after it in the frame.
TEST(LifecycleEditsTest, EditsDuringTheFrameTakeEffectWithoutDoubleOrMissedCalls) {
    constexpr int kEither = -1;  // 0 or 1: the frame's order decides, but never twice
    struct Case {
        const char* edit;
        // The target as it stands before the first frame (pooled, disabled, ...).
        std::function<void(Counter&)> prepare;
        std::function<void(App&, Ref<Counter>)> apply;
        int thisFrameIfEarlier;  // the target's Updates in the frame of the edit when it runs first
        int thisFrameIfLater;
        int nextFrame;
        int starts;
    };
    const auto nothing = [](Counter&) {};
    const std::vector<Case> cases = {
        {"destroyed at once", nothing, [](App& a, Ref<Counter> t) { a.DestroyImmediate(&t->gameObject()); }, 1, 0, 0, 1},
        {"destroyed at the frame's end", nothing, [](App& a, Ref<Counter> t) { a.Destroy(&t->gameObject()); }, 1, 1, 0, 1},
        {"disabled", nothing, [](App&, Ref<Counter> t) { t->SetEnabled(false); }, 1, 0, 0, 1},
        {"disabled and enabled again", nothing,
         [](App&, Ref<Counter> t) {
             t->SetEnabled(false);
             t->SetEnabled(true);
         },
         1, kEither, 1, 1},
        {"pooled and taken again", nothing,
         [](App&, Ref<Counter> t) {
             t->gameObject().SetActive(false);
             t->gameObject().SetActive(true);
         },
         1, kEither, 1, 1},
        {"its parent deactivated", nothing, [](App&, Ref<Counter> t) { t->gameObject().parent()->SetActive(false); }, 1,
         0, 0, 1},
        {"enabled for the first time", [](Counter& c) { c.SetEnabled(false); },
         [](App&, Ref<Counter> t) { t->SetEnabled(true); }, 0, 0, 1, 1},
        {"activated before it ever ran", [](Counter& c) { c.gameObject().SetActive(false); },
         [](App&, Ref<Counter> t) { t->gameObject().SetActive(true); }, 0, 0, 1, 1},
        {"enabled and disabled before its turn", [](Counter& c) { c.SetEnabled(false); },
         [](App&, Ref<Counter> t) {
             t->SetEnabled(true);
             t->SetEnabled(false);
         },
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (const bool targetFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.edit) + (targetFirst ? ", target first" : ", target later"));
            Tally tally;
            App fresh;
            GameObject* holder = fresh.CreateObject("holder");
            Driver* driver = nullptr;
            if (!targetFirst) driver = fresh.CreateObject("driver")->AddComponent<Driver>();
            Counter* target = fresh.CreateObject("target", holder)->AddComponent<Counter>(&tally);
            if (targetFirst) driver = fresh.CreateObject("driver")->AddComponent<Driver>();
            c.prepare(*target);
            test::StepFrames(fresh, 2);
            const int before = tally.updates;
            driver->work = [&fresh, &c, ref = Ref<Counter>(target)] { c.apply(fresh, ref); };
            test::StepFrames(fresh, 1);
            const int thisFrame = tally.updates - before;
            const int expected = targetFirst ? c.thisFrameIfEarlier : c.thisFrameIfLater;
            if (expected == kEither) {
                EXPECT_LE(thisFrame, 1);
            } else {
                EXPECT_EQ(thisFrame, expected);
            }
            test::StepFrames(fresh, 1);
            EXPECT_EQ(tally.updates - before - thisFrame, c.nextFrame);
            EXPECT_EQ(tally.starts, c.starts);
            EXPECT_FALSE(tally.updateBeforeStart);
            EXPECT_FALSE(tally.twiceInAFrame);
        }
    }
}

// A component spawned by another's Update starts at the next turn and runs from the next frame.
TEST_F(LifecycleTest, ComponentsMadeDuringTheFrameStartAtTheNextTurn) {
    Driver* driver = app.CreateObject("driver")->AddComponent<Driver>();
    test::StepFrames(app, 1);
    Tally* spawned = nullptr;
    driver->work = [&] { spawned = AddCounter(*app.CreateObject("spawned"))->tally; };
    test::StepFrames(app, 1);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->starts, 0);
    EXPECT_EQ(spawned->updates, 0);
    test::StepFrames(app, 1);
    EXPECT_EQ(spawned->starts, 1);
    EXPECT_EQ(spawned->updates, 1);
    EXPECT_FALSE(spawned->updateBeforeStart);
}

// Random edits of a small tree, some inside a construction batch: the kept activeInHierarchy
// agrees with the walk up the parents for every object, and once a batch is over each awake
// component has had one OnEnable more than OnDisable exactly while it is active and enabled.
TEST_F(LifecycleTest, ActivityFollowsEveryEditOfTheTree) {
    std::mt19937 rng(11);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    GameObject* tmpl = app.CreateTemplate("tmpl");
    GameObject* tmplChild = app.CreateObject("inner", tmpl);
    tmplChild->SetActive(false);
    app.CreateObject("leaf", tmplChild);
    std::vector<Ref<GameObject>> objects;
    struct Watched {
        Ref<Counter> counter;
        Tally* tally;
    };
    std::vector<Watched> watched;
    const auto add = [&](GameObject* o) {
        objects.emplace_back(o);
        Counter* c = AddCounter(*o);
        watched.push_back({Ref<Counter>(c), c->tally});
    };
    const auto any = [&]() -> GameObject* {
        GameObject* o = objects[below(objects.size())].Get();
        return o && o->IsAlive() ? o : nullptr;
    };
    for (int i = 0; i < 6; ++i) add(app.CreateObject("o" + std::to_string(i), i > 0 ? objects[below(objects.size())].Get() : nullptr));

    const auto edit = [&] {
        GameObject* o = any();
        switch (below(6)) {
            case 0: if (o) o->SetActive(!o->activeSelf()); break;
            case 1: if (o) o->SetParent(below(3) == 0 ? nullptr : any()); break;
            case 2: {
                GameObject* copy = app.Instantiate(*tmpl, below(2) ? any() : nullptr);
                add(copy);
                objects.emplace_back(copy->Find("inner"));
                break;
            }
            case 3: if (o && below(3) == 0) app.DestroyImmediate(o); break;
            case 4: if (o) add(app.CreateObject("new", o)); break;
            default:
                if (Counter* c = o ? o->GetComponent<Counter>() : nullptr) c->SetEnabled(below(2) == 0);
                break;
        }
    };
    for (int round = 0; round < 300; ++round) {
        const bool batch = below(4) == 0;
        if (batch) app.BeginConstruction();
        for (std::size_t n = 1 + below(3); n > 0; --n) edit();
        if (batch) app.EndConstruction();
        for (GameObject* o : app.AllObjects())
            ASSERT_EQ(o->activeInHierarchy(), ActiveByWalk(*o)) << o->name << " after round " << round;
        for (const GameObject* o : {tmpl, tmplChild, tmplChild->GetChild(0)})
            ASSERT_EQ(o->activeInHierarchy(), ActiveByWalk(*o)) << "template " << o->name;
        for (const Watched& w : watched) {
            if (!w.counter) continue;
            ASSERT_EQ(w.tally->enables, w.counter->isActiveAndEnabled() ? 1 : 0)
                << w.counter->gameObject().name << " after round " << round << (batch ? " (a batch)" : "");
        }
        if (below(5) == 0) test::StepFrames(app, 1);
    }
}

}  // namespace
}  // namespace tw
