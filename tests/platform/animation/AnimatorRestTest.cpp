// Resting: an animator holding a still pose sits out the frames, wakes on whatever could
// change what it plays or what its tracks wrote, and plays on as if it had never stopped.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "platform/animation/AnimationTestParts.h"
#include "platform/animation/AnimatorController.h"
#include "support/Frames.h"

namespace tw {
namespace {

using animtest::MakeRig;
using animtest::MeshRenderer;
using animtest::Rig;

// "rise" lifts the body, reddens it and hides the head, then ends and holds; "hold" loops one
// pose; "wave" loops a motion and never rests.
constexpr const char* kLift = R"({
  "parameters": {"waving": false},
  "clips": {
    "rise": {"length": 0.25, "tracks": [
      {"target": "body", "property": "position", "keys": [[0, [0, 0, 0]], [0.25, [0, 2, 0]]],
       "reduced": [[0, [0, 1, 0]]]},
      {"target": "body", "property": "MeshRenderer.color", "keys": [[0, "#000000FF"], [0.25, "#FF0000FF"]]},
      {"target": "body/head", "property": "active", "keys": [[0, true], [0.25, false]]}
    ]},
    "hold": {"length": 1, "loop": true, "tracks": [{"target": "body", "property": "position", "keys": [[0, [0, 5, 0]]]}]},
    "wave": {"length": 1, "loop": true, "tracks": [{"target": "body", "property": "position.x", "keys": [[0, 0], [0.5, 1], [1, 0]]}]}
  },
  "states": [
    {"name": "rise", "clip": "rise", "transitions": [{"to": "hold", "trigger": "hold"}, {"to": "wave", "when": {"waving": true}}]},
    {"name": "hold", "clip": "hold"},
    {"name": "wave", "clip": "wave"}
  ],
  "anyState": [{"to": "rise", "trigger": "again", "toSelf": true}],
  "default": "rise"
})";

constexpr const char* kOther = R"({
  "clips": {"sink": {"length": 1, "tracks": [{"target": "body", "property": "position", "keys": [[0, [0, -3, 0]]]}]}},
  "states": [{"name": "sink", "clip": "sink"}]
})";

// rig (Animator)
//   body (MeshRenderer)
//     head
struct Lift {
    Rig rig;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    MeshRenderer* renderer = nullptr;
};

Lift MakeLift(App& app, const char* controller = kLift) {
    Lift l;
    l.rig = MakeRig(app, controller);
    app.BeginConstruction();
    l.body = app.CreateObject("body", l.rig.object);
    l.head = app.CreateObject("head", l.body);
    l.renderer = l.body->AddComponent<MeshRenderer>();
    app.EndConstruction();
    return l;
}

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }
bool Red(const Color& c) { return std::abs(c.r - 1.0f) + c.g + c.b < 1e-4f; }

class AnimatorRestTest : public ::testing::Test {
protected:
    App app;
    // Plays "rise" to its end and one frame more, when it has come to rest.
    Lift Risen() {
        Lift l = MakeLift(app);
        test::StepSeconds(app, 0.3);
        return l;
    }
};

TEST_F(AnimatorRestTest, AnEndedClipAndALoopOfOnePoseRestAMovingLoopDoesNot) {
    Lift l = MakeLift(app);
    test::StepFrames(app, 5);
    EXPECT_FALSE(l.rig.animator->resting()) << "still rising";
    test::StepSeconds(app, 0.3);
    EXPECT_TRUE(l.rig.animator->resting());
    EXPECT_TRUE(Near(l.body->transform.localPosition, {0, 2, 0}));
    EXPECT_TRUE(Red(l.renderer->color));
    EXPECT_FALSE(l.head->activeSelf());

    l.rig.animator->SetTrigger("hold");
    test::StepFrames(app, 2);
    EXPECT_TRUE(l.rig.animator->IsInState("hold"));
    EXPECT_TRUE(l.rig.animator->resting()) << "a loop of one pose";
    EXPECT_TRUE(Near(l.body->transform.localPosition, {0, 5, 0}));

    l.rig.animator->Play("wave");
    for (int i = 0; i < 30; ++i) {
        test::StepFrames(app, 1);
        ASSERT_FALSE(l.rig.animator->resting()) << "frame " << i;
    }
}

TEST_F(AnimatorRestTest, NothingAheadThatTimeCouldBringMayBeSkipped) {
    // An event or an exit time still to come keeps it playing, though its pose holds.
    const char* const cases[] = {
        R"({"clips": {"c": {"length": 2, "loop": true, "events": [{"time": 1, "call": "Tick"}],
             "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]]]}]}},
            "states": [{"name": "s", "clip": "c"}]})",
        R"({"clips": {"c": {"length": 2, "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]]]}]},
                      "d": {"length": 1}},
            "states": [{"name": "s", "clip": "c", "transitions": [{"to": "t", "exitTime": 3}]}, {"name": "t", "clip": "d"}]})",
    };
    for (const char* controller : cases) {
        Rig rig = MakeRig(app, controller);
        test::StepSeconds(app, 2.5);
        EXPECT_FALSE(rig.animator->resting()) << controller;
        rig.object->SetActive(false);
    }
}

// Each thing that can change what a resting animator plays or what its tracks wrote, and
// what the frame after it shows.
struct WakeCase {
    const char* name;
    std::function<void(App&, Lift&)> act;
    std::function<bool(const Lift&)> after;  // one frame later
};

const WakeCase kWakeCases[] = {
    {"a trigger", [](App&, Lift& l) { l.rig.animator->SetTrigger("hold"); },
     [](const Lift& l) { return l.rig.animator->IsInState("hold") && Near(l.body->transform.localPosition, {0, 5, 0}); }},
    {"an any-state trigger back to itself", [](App&, Lift& l) { l.rig.animator->SetTrigger("again"); },
     [](const Lift& l) { return l.rig.animator->IsInState("rise") && l.body->transform.localPosition.y < 0.5f; }},
    {"a flag", [](App&, Lift& l) { l.rig.animator->SetBool("waving", true); },
     [](const Lift& l) { return l.rig.animator->IsInState("wave"); }},
    {"a jump of playback", [](App&, Lift& l) { l.rig.animator->Play("rise", 0.5f); },
     [](const Lift& l) { return std::abs(l.body->transform.localPosition.y - 1.0f) < 0.2f; }},
    {"a controller given", [](App&, Lift& l) { l.rig.animator->SetControllerText(kOther, "other"); },
     [](const Lift& l) { return l.rig.animator->IsInState("sink") && Near(l.body->transform.localPosition, {0, -3, 0}); }},
    {"its controller field changed", [](App&, Lift& l) { l.rig.animator->controller = "animation/ui/pulse.json"; },
     [](const Lift& l) { return l.rig.animator->IsInState("pulse") && l.rig.object->transform.localScale.x > 1.0f; }},
    {"being disabled and enabled again",
     [](App&, Lift& l) {
         l.rig.animator->SetEnabled(false);
         l.rig.animator->SetEnabled(true);
     },
     [](const Lift& l) { return l.body->transform.localPosition.y < 0.5f && l.head->activeSelf(); }},
    {"its object deactivated and back",
     [](App&, Lift& l) {
         l.rig.object->SetActive(false);
         l.rig.object->SetActive(true);
     },
     [](const Lift& l) { return l.body->transform.localPosition.y < 0.5f && l.head->activeSelf(); }},
    {"a move of its target from elsewhere", [](App&, Lift& l) { l.body->transform.localPosition = {7, 7, 7}; },
     [](const Lift& l) { return Near(l.body->transform.localPosition, {0, 2, 0}); }},
    {"one channel of it moved from elsewhere", [](App&, Lift& l) { l.body->transform.localPosition.z = 1.0f; },
     [](const Lift& l) { return Near(l.body->transform.localPosition, {0, 2, 0}); }},
    {"a field written from elsewhere", [](App&, Lift& l) { l.renderer->color = Color::White(); },
     [](const Lift& l) { return Red(l.renderer->color); }},
    {"an active flag set from elsewhere", [](App&, Lift& l) { l.head->SetActive(true); },
     [](const Lift& l) { return !l.head->activeSelf(); }},
    {"reduced motion asked for", [](App&, Lift&) { Animation().reducedMotion = true; },
     [](const Lift& l) { return Near(l.body->transform.localPosition, {0, 1, 0}); }},
    {"its target destroyed", [](App&, Lift& l) { DestroyImmediate(l.body); },
     [](const Lift& l) { return !l.rig.animator->resting(); }},
};

class AnimatorWakes : public ::testing::TestWithParam<WakeCase> {};

TEST_P(AnimatorWakes, OnWhatCouldChangeItsPose) {
    App app;
    Lift l = MakeLift(app);
    test::StepSeconds(app, 0.3);
    ASSERT_TRUE(l.rig.animator->resting());
    GetParam().act(app, l);
    test::StepFrames(app, 1);
    EXPECT_TRUE(GetParam().after(l));
}

INSTANTIATE_TEST_SUITE_P(Causes, AnimatorWakes, ::testing::ValuesIn(kWakeCases),
                         [](const ::testing::TestParamInfo<WakeCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(AnimatorRestTest, APropertyChangedWhileRestingIsPutBackEveryTime) {
    Lift l = Risen();
    for (int i = 0; i < 3; ++i) {
        l.body->transform.localScale = {3, 3, 3};  // not animated: left alone
        l.body->transform.localPosition.y = -1.0f;
        test::StepFrames(app, 1);
        EXPECT_TRUE(Near(l.body->transform.localPosition, {0, 2, 0})) << i;
        EXPECT_TRUE(l.rig.animator->resting()) << "back to rest in the same frame";
        test::StepFrames(app, 10);
        EXPECT_TRUE(Near(l.body->transform.localPosition, {0, 2, 0})) << i;
    }
    EXPECT_TRUE(Near(l.body->transform.localScale, {3, 3, 3}));
}

// The clock runs on while it rests: the time read, and the time it wakes with, are those of
// an animator that played every frame (one here kept playing by a write from elsewhere in
// each frame, which it puts back).
TEST_F(AnimatorRestTest, ItsClipTimeRunsOnAsIfItHadPlayedEveryFrame) {
    Lift resting = MakeLift(app);
    Lift playing = MakeLift(app);
    resting.rig.animator->SetTrigger("hold");
    playing.rig.animator->SetTrigger("hold");
    double played = 0.0;  // clip seconds: the frames' scaled time at the speed of each
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            playing.body->transform.localPosition.x = 1.0f;
            test::StepFrames(app, 1);
            played += static_cast<double>(Time::deltaTime()) * resting.rig.animator->speed;
            ASSERT_TRUE(Near(playing.body->transform.localPosition, {0, 5, 0}));
        }
    };
    frames(20);
    ASSERT_TRUE(resting.rig.animator->resting());
    EXPECT_NEAR(resting.rig.animator->StateTime(), played, 1e-5);
    EXPECT_NEAR(resting.rig.animator->StateTime(), playing.rig.animator->StateTime(), 1e-5);
    resting.rig.animator->speed = 0.5f;  // noticed at the next frame
    playing.rig.animator->speed = 0.5f;
    frames(20);
    app.clock().timeScale = 0.0f;
    frames(5);
    app.clock().timeScale = 2.0f;
    frames(7);
    EXPECT_TRUE(resting.rig.animator->resting());
    EXPECT_NEAR(resting.rig.animator->StateTime(), played, 1e-5);
    EXPECT_NEAR(resting.rig.animator->StateTime(), playing.rig.animator->StateTime(), 1e-5);
    EXPECT_NEAR(resting.rig.animator->NormalizedTime(), playing.rig.animator->NormalizedTime(), 1e-5);
    resting.rig.animator->SetBool("unused", true);  // wakes it: the time it plays on from
    frames(1);
    EXPECT_NEAR(resting.rig.animator->StateTime(), played, 1e-5);
}

// Woken by an event of another animator in the frame's animate phase: it takes the trigger
// that frame if it has not played yet, the next if it already has, and plays once either way.
TEST_F(AnimatorRestTest, WokenDuringTheAnimatePhaseItPlaysThatFrameOnce) {
    constexpr const char* kCaller = R"({
      "clips": {"c": {"length": 0.25, "events": [{"time": 0.25, "call": "Wake"}]}},
      "states": [{"name": "s", "clip": "c"}]
    })";
    // Resting long before the call: it plays the frame of the call.
    {
        Lift sleeper = Risen();
        Rig caller = MakeRig(app, kCaller, "caller");
        caller.events->onCall = [&](std::string_view) { sleeper.rig.animator->SetTrigger("hold"); };
        ASSERT_TRUE(sleeper.rig.animator->resting());
        while (caller.events->calls.empty()) test::StepFrames(app, 1);
        EXPECT_TRUE(sleeper.rig.animator->IsInState("hold"));
        EXPECT_NEAR(sleeper.rig.animator->StateTime(), test::kFrame, 1e-6);
        caller.object->SetActive(false);
        sleeper.rig.object->SetActive(false);
    }
    // Come to rest earlier in the same frame (its clip ends with the caller's): it has played
    // it, and takes the trigger next.
    {
        constexpr const char* kRise = R"({
          "clips": {"rise": {"length": 0.25, "tracks": [{"target": "body", "property": "position", "keys": [[0, [0, 0, 0]], [0.25, [0, 2, 0]]]}]},
                    "hold": {"length": 1}},
          "states": [{"name": "rise", "clip": "rise", "transitions": [{"to": "hold", "trigger": "hold"}]}, {"name": "hold", "clip": "hold"}]
        })";
        Lift sleeper = MakeLift(app, kRise);
        Rig caller = MakeRig(app, kCaller, "caller");
        caller.events->onCall = [&](std::string_view) {
            EXPECT_TRUE(sleeper.rig.animator->resting()) << "rests as the call comes";
            sleeper.rig.animator->SetTrigger("hold");
        };
        while (caller.events->calls.empty()) test::StepFrames(app, 1);
        EXPECT_TRUE(sleeper.rig.animator->IsInState("rise"));
        test::StepFrames(app, 1);
        EXPECT_TRUE(sleeper.rig.animator->IsInState("hold"));
        EXPECT_NEAR(sleeper.rig.animator->StateTime(), test::kFrame, 1e-6);
    }
}

// A controller that says nothing else writes its targets rests without looking at them: what
// it is told still wakes it, a write from elsewhere goes unseen (and so is not put back).
TEST_F(AnimatorRestTest, ASoleWritersAnimatorRestsWithoutLooking) {
    std::string sole = kLift;
    sole.insert(sole.find('{') + 1, R"("soleWriter": true,)");
    Lift l = MakeLift(app, sole.c_str());
    test::StepSeconds(app, 0.3);
    ASSERT_TRUE(l.rig.animator->resting());
    l.body->transform.localPosition = {7, 7, 7};
    test::StepFrames(app, 3);
    EXPECT_TRUE(Near(l.body->transform.localPosition, {7, 7, 7}));
    EXPECT_NEAR(l.rig.animator->StateTime(), 0.3 + 3 * test::kFrame, 0.02);
    l.rig.animator->SetTrigger("hold");
    test::StepFrames(app, 1);
    EXPECT_TRUE(Near(l.body->transform.localPosition, {0, 5, 0}));
}

TEST_F(AnimatorRestTest, ACopyOfARestingAnimatorPlaysFromTheStart) {
    Lift l = Risen();
    ASSERT_TRUE(l.rig.animator->resting());
    GameObject* copy = Instantiate(*l.rig.object);
    Animator* animator = copy->GetComponent<Animator>();
    EXPECT_FALSE(animator->resting());
    test::StepFrames(app, 1);
    EXPECT_TRUE(animator->IsInState("rise"));
    EXPECT_LT(animator->StateTime(), 0.05f);
    EXPECT_TRUE(l.rig.animator->resting());
}

}  // namespace
}  // namespace tw
