// Animator states: triggers, flags, exit times, time scales and rewinding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/AnimationTestParts.h"
#include "support/Frames.h"

namespace tw {
namespace {

using animtest::MakeRig;
using animtest::Rig;
using Calls = std::vector<std::string>;

// Gives each test its own App, so log counts and the clock start afresh. The parameterized
// fixtures below derive from it.
class AnimatorStateTest : public ::testing::Test {
protected:
    App app;
};

// idle <-> walk on a flag, any state -> hit on a trigger, hit -> idle at its end.
constexpr const char* kMover = R"({
  "parameters": {"walking": false, "grounded": true},
  "clips": {
    "idle": {"length": 1, "loop": true},
    "walk": {"length": 0.5, "loop": true},
    "hit":  {"length": 0.4, "events": [{"time": 0.4, "call": "HitOver"}]}
  },
  "states": [
    {"name": "idle", "clip": "idle", "transitions": [{"to": "walk", "when": {"walking": true, "grounded": true}}]},
    {"name": "walk", "clip": "walk", "transitions": [{"to": "idle", "when": {"walking": false}}]},
    {"name": "hit",  "clip": "hit",  "transitions": [{"to": "idle", "exitTime": 1}]}
  ],
  "anyState": [{"to": "hit", "trigger": "hit"}],
  "default": "idle"
})";

// No frame is stepped here: the animator must answer with the controller's default state at time 0
// before it has played anything.
TEST_F(AnimatorStateTest, DefaultStateIsReportedBeforeTheFirstFrame) {
    Rig rig = MakeRig(app, kMover);
    EXPECT_EQ(rig.animator->CurrentStateName(), "idle");
    EXPECT_TRUE(rig.animator->IsInState("idle"));
    EXPECT_FALSE(rig.animator->IsInState("walk"));
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorStateTest, FlagsDriveTransitionsAndUseTheirDeclaredDefaults) {
    Rig rig = MakeRig(app, kMover);
    EXPECT_TRUE(rig.animator->GetBool("grounded")) << "declared default";
    EXPECT_FALSE(rig.animator->GetBool("walking"));
    // A flag the controller does not declare reads as false instead of failing.
    EXPECT_FALSE(rig.animator->GetBool("undeclared"));
    rig.animator->SetBool("walking", true);
    // One frame is enough, because the flags are checked in the frame that follows the change.
    test::StepFrames(app, 1);
    EXPECT_TRUE(rig.animator->IsInState("walk"));
    rig.animator->SetBool("walking", false);
    test::StepFrames(app, 1);
    EXPECT_TRUE(rig.animator->IsInState("idle"));
    // Every condition must hold.
    rig.animator->SetBool("grounded", false);
    // The way to walk asks for both flags. With grounded off, walking alone must leave the
    // animator in idle however many frames pass.
    rig.animator->SetBool("walking", true);
    test::StepFrames(app, 3);
    EXPECT_TRUE(rig.animator->IsInState("idle"));
}

TEST_F(AnimatorStateTest, TriggerTransitionReturnsAfterTheClipAndIsConsumed) {
    Rig rig = MakeRig(app, kMover);
    test::StepFrames(app, 1);
    rig.animator->SetTrigger("hit");
    // Setting a trigger only stores it. It stays readable until a frame takes a transition that
    // waits for it.
    EXPECT_TRUE(rig.animator->IsTriggerSet("hit"));
    test::StepFrames(app, 1);
    EXPECT_TRUE(rig.animator->IsInState("hit"));
    EXPECT_FALSE(rig.animator->IsTriggerSet("hit")) << "used by the transition";
    // The frame that took the trigger already played 1/60 s of hit, so these 22 frames bring it to
    // 23/60 s, just short of the end.
    test::StepFrames(app, 22);  // 0.383 s of the 0.4 s clip
    EXPECT_TRUE(rig.animator->IsInState("hit"));
    EXPECT_TRUE(rig.events->calls.empty());
    // Two more frames reach 25/60 s, or 0.417 s, past the exit at 0.4 s.
    test::StepFrames(app, 2);
    EXPECT_TRUE(rig.animator->IsInState("idle"));
    EXPECT_EQ(rig.events->calls, (Calls{"HitOver"})) << "the end event fires before the state is left";
}

// Two any-state transitions lead to the same state, and only the one for again has toSelf. With
// step already playing, once must be passed over and left set, while again starts the clip from 0.
TEST_F(AnimatorStateTest, AnyStateTriggerRestartsOnlyWhenAllowedToEnterItself) {
    const char* json = R"({"states": [{"name": "idle"}, {"name": "step", "clip": {"length": 1}}],
        "anyState": [{"to": "step", "trigger": "once"}, {"to": "step", "trigger": "again", "toSelf": true}]})";
    Rig rig = MakeRig(app, json);
    rig.animator->SetTrigger("once");
    // The trigger is taken at the start of the frame, so all of its 0.5 s is played in step.
    rig.animator->Advance(0.5f, 0.5f);
    ASSERT_TRUE(rig.animator->IsInState("step"));
    EXPECT_NEAR(rig.animator->StateTime(), 0.5f, 1e-4);
    rig.animator->SetTrigger("once");
    rig.animator->Advance(0.1f, 0.1f);
    EXPECT_NEAR(rig.animator->StateTime(), 0.6f, 1e-4) << "no restart into the same state";
    EXPECT_TRUE(rig.animator->IsTriggerSet("once")) << "an unused trigger stays set";
    rig.animator->SetTrigger("again");
    // The restart happens before the frame's time is played, which leaves 0.1 s instead of the 0.7
    // s of a clip that ran on.
    rig.animator->Advance(0.1f, 0.1f);
    EXPECT_NEAR(rig.animator->StateTime(), 0.1f, 1e-4) << "restarted";
}

// A trigger is not dropped because the current state has no use for it. It waits through opening
// and is taken by closed, the first state with a transition that asks for it.
TEST_F(AnimatorStateTest, AnUnusedTriggerWaitsUntilAStateUsesItOrItIsReset) {
    const char* json = R"({"states": [
        {"name": "closed", "transitions": [{"to": "open", "trigger": "open"}]},
        {"name": "opening", "clip": {"length": 0.2}, "transitions": [{"to": "closed", "exitTime": 1}]},
        {"name": "open", "transitions": [{"to": "closed", "trigger": "close"}]}],
        "default": "opening"})";
    Rig rig = MakeRig(app, json);
    rig.animator->SetTrigger("open");
    rig.animator->Advance(0.1f, 0.1f);
    EXPECT_TRUE(rig.animator->IsInState("opening")) << "nothing here uses \"open\"";
    // This one frame makes two transitions: the exit time leads to closed at 0.2 s, and the
    // waiting trigger leads on to open.
    rig.animator->Advance(0.2f, 0.2f);  // to closed at 0.2, which takes the waiting trigger
    EXPECT_TRUE(rig.animator->IsInState("open"));

    rig.animator->SetTrigger("close");
    // Set and reset between two frames, the trigger is never seen by a transition check.
    rig.animator->ResetTrigger("close");
    rig.animator->Advance(0.1f, 0.1f);
    EXPECT_TRUE(rig.animator->IsInState("open")) << "a reset trigger is gone";
}

// The frame's transition checks see every change of the triggers, including those made
// after a frame already looked at them, and a trigger outlives a change of controller.
TEST_F(AnimatorStateTest, TransitionChecksFollowEveryChangeOfTheTriggers) {
    // The exit time brings the animator to ready after 0.2 s, and only the trigger go leads on
    // from there. The three rigs below differ in when that trigger is set or withdrawn.
    const char* json = R"({"states": [
        {"name": "wait", "clip": {"length": 0.2}, "transitions": [{"to": "ready", "exitTime": 1}]},
        {"name": "ready", "transitions": [{"to": "gone", "trigger": "go"}]},
        {"name": "gone"}]})";
    Rig reset = MakeRig(app, json, "reset");
    reset.animator->SetTrigger("go");
    // The frame stays in wait, where go opens nothing, but it has looked at the triggers. Whatever
    // it concluded must not outlive the reset that follows.
    reset.animator->Advance(0.1f, 0.1f);  // looked at while "go" is set, not taken yet
    reset.animator->ResetTrigger("go");
    reset.animator->Advance(0.2f, 0.2f);
    EXPECT_TRUE(reset.animator->IsInState("ready")) << "a trigger reset after a frame saw it";

    Rig late = MakeRig(app, json, "late");
    late.animator->Advance(0.3f, 0.3f);
    // No transition in this controller waits for this trigger. It is here so that a frame checks a
    // set of triggers that isn't empty before go joins it.
    late.animator->SetTrigger("other");
    late.animator->Advance(0.1f, 0.1f);  // looked at while only "other" is set
    late.animator->SetTrigger("go");
    late.animator->Advance(0.1f, 0.1f);
    EXPECT_TRUE(late.animator->IsInState("gone")) << "a trigger set after a frame looked";

    // This controller does not mention go at all, so the trigger has to be kept by name until the
    // next controller, which does wait for it, is given.
    Rig swapped = MakeRig(app, R"({"states": [{"name": "idle", "transitions": [{"to": "idle", "trigger": "stay"}]}]})", "swapped");
    swapped.animator->SetTrigger("go");
    swapped.animator->Advance(0.1f, 0.1f);
    swapped.animator->SetControllerText(json, "swapped again");
    // Crosses the exit time at 0.2 s and reaches ready. The frame after it leaves time for the
    // trigger to be taken there.
    swapped.animator->Advance(0.3f, 0.3f);
    swapped.animator->Advance(0.1f, 0.1f);
    EXPECT_TRUE(swapped.animator->IsInState("gone")) << "a trigger set under the controller before";
}

// Exit time 0.5 of a clip one second long is reached at 0.5 s, which leaves 0.3 s of the 0.8 s
// frame for b, or 0.15 of its two seconds. The event at the exit itself fires, the one at 0.7 s is
// never reached, and the one at 0.2 s in b fires in the same frame.
TEST_F(AnimatorStateTest, ExitTimeSplitsABigFrameBetweenTheStates) {
    const char* json = R"({"states": [
        {"name": "a", "clip": {"length": 1, "events": [{"time": 0.5, "call": "AtExit"}, {"time": 0.7, "call": "Never"}]},
         "transitions": [{"to": "b", "exitTime": 0.5}]},
        {"name": "b", "clip": {"length": 2, "events": [{"time": 0.2, "call": "InB"}]}}]})";
    Rig rig = MakeRig(app, json);
    rig.animator->Advance(0.8f, 0.8f);
    EXPECT_TRUE(rig.animator->IsInState("b"));
    EXPECT_NEAR(rig.animator->StateTime(), 0.3f, 1e-4) << "the rest of the frame is played in the new state";
    EXPECT_NEAR(rig.animator->NormalizedTime(), 0.15f, 1e-4);
    EXPECT_EQ(rig.events->calls, (Calls{"AtExit", "InB"}));
}

// When a transition names both an exit time and a trigger, either may come first, and it is taken
// once both are there.
TEST_F(AnimatorStateTest, ExitTimeWithATriggerWaitsForBoth) {
    const char* json = R"({"states": [
        {"name": "a", "clip": {"length": 1}, "transitions": [{"to": "b", "exitTime": 1, "trigger": "go"}]},
        {"name": "b"}]})";
    Rig rig = MakeRig(app, json);
    rig.animator->SetTrigger("go");
    rig.animator->Advance(0.5f, 0.5f);
    EXPECT_TRUE(rig.animator->IsInState("a")) << "trigger set, clip not over";
    rig.animator->Advance(0.6f, 0.6f);
    EXPECT_TRUE(rig.animator->IsInState("b"));

    Rig late = MakeRig(app, json, "late");
    late.animator->Advance(1.5f, 1.5f);
    EXPECT_TRUE(late.animator->IsInState("a")) << "clip over, no trigger";
    late.animator->SetTrigger("go");
    // A frame of zero length still checks the transitions, so the trigger works without any time
    // passing.
    late.animator->Advance(0.0f, 0.0f);
    EXPECT_TRUE(late.animator->IsInState("b")) << "past its exit time, the trigger is enough";
}

// A state without a clip has no length, so its exit time is reached at once and a frame of zero
// length can run through the whole chain from a to c.
TEST_F(AnimatorStateTest, ChainOfEmptyStatesPassesThroughInOneFrameAndLoopsAreCut) {
    Rig chain = MakeRig(app, R"({"states": [
        {"name": "a", "transitions": [{"to": "b", "exitTime": 1}]},
        {"name": "b", "transitions": [{"to": "c", "exitTime": 1}]},
        {"name": "c"}]})");
    chain.animator->Advance(0.0f, 0.0f);
    EXPECT_TRUE(chain.animator->IsInState("c"));

    // These two states pass to each other with no time between, which would never end within a
    // frame. The animator has to cut the chain, and says so once for the two frames.
    Rig loop = MakeRig(app, R"({"states": [
        {"name": "a", "transitions": [{"to": "b", "exitTime": 0}]},
        {"name": "b", "transitions": [{"to": "a", "exitTime": 0}]}]})", "spinner");
    const std::size_t before = app.log().Count();
    loop.animator->Advance(0.1f, 0.1f);
    loop.animator->Advance(0.1f, 0.1f);
    EXPECT_EQ(app.log().Count(), before + 1) << "one warning, then quiet";
}

TEST_F(AnimatorStateTest, UnscaledClipPlaysAtTimeScaleZeroWhileScaledOneFreezes) {
    // The placeholder is filled with true or false below, so the two clips differ in nothing but
    // the unscaled setting.
    const char* clip = R"({"states": [{"name": "s", "clip": {"length": 1, "unscaled": %s,
        "events": [{"time": 0.5, "call": "Half"}]}}]})";
    char scaledJson[256], unscaledJson[256];
    std::snprintf(scaledJson, sizeof scaledJson, clip, "false");
    std::snprintf(unscaledJson, sizeof unscaledJson, clip, "true");
    Rig scaled = MakeRig(app, scaledJson, "scaled");
    Rig unscaled = MakeRig(app, unscaledJson, "unscaled");
    test::StepFrames(app, 6);
    Time::SetTimeScale(0.0f);
    // Sixty frames at time scale 0 are a second of unscaled time. The unscaled clip goes from 0.1
    // s to 1.1 s, so its state time also runs on past the end of the one-second clip, while the
    // scaled one stays at 0.1 s.
    test::StepFrames(app, 60);
    EXPECT_NEAR(scaled.animator->StateTime(), 0.1f, 1e-3) << "frozen at the pause";
    EXPECT_NEAR(unscaled.animator->StateTime(), 1.1f, 1e-3);
    EXPECT_TRUE(scaled.events->calls.empty());
    EXPECT_EQ(unscaled.events->calls, (Calls{"Half"}));
    Time::SetTimeScale(1.0f);
    // Half a second more takes the scaled clip from 0.1 s to 0.6 s, past its event at 0.5 s, which
    // the pause only delayed.
    test::StepFrames(app, 30);
    EXPECT_EQ(scaled.events->calls, (Calls{"Half"}));
}

// Clip time runs at the animator's speed times the state's speed: 0.5 x 2 gives 1 s for the first
// 60 frames, and 3 x 2 gives 6 s for the last 60, so 7 s in all. The negative speed between them
// counts as 0 and does not play backwards.
TEST_F(AnimatorStateTest, SpeedScalesClipTimeAndStateSpeedMultipliesIt) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "speed": 2, "clip": {"length": 10}}]})");
    rig.animator->speed = 0.5f;
    test::StepFrames(app, 60);
    EXPECT_NEAR(rig.animator->StateTime(), 1.0f, 1e-3);
    rig.animator->speed = -3.0f;
    test::StepFrames(app, 60);
    EXPECT_NEAR(rig.animator->StateTime(), 1.0f, 1e-3) << "negative speed holds still";
    rig.animator->speed = 3.0f;
    test::StepFrames(app, 60);
    EXPECT_NEAR(rig.animator->StateTime(), 7.0f, 1e-3);
}

// The object is switched off and on without a frame between, and the state, flag and trigger are
// read at once. The rewind therefore has to be done by the switching itself, not by the next
// frame.
TEST_F(AnimatorStateTest, DeactivationRewindsToTheDefaultStateWithFreshParameters) {
    Rig rig = MakeRig(app, kMover);
    rig.animator->SetBool("walking", true);
    test::StepFrames(app, 10);
    ASSERT_TRUE(rig.animator->IsInState("walk"));
    rig.animator->SetTrigger("unused");
    rig.object->SetActive(false);
    rig.object->SetActive(true);
    EXPECT_TRUE(rig.animator->IsInState("idle"));
    EXPECT_FALSE(rig.animator->GetBool("walking"));
    EXPECT_FALSE(rig.animator->IsTriggerSet("unused"));
    // A frame after the rewind must stay in idle: had the old value of walking survived, it would
    // lead straight back to walk.
    test::StepFrames(app, 1);
    EXPECT_TRUE(rig.animator->IsInState("idle"));
}

// A trigger is kept by its name whatever the animator plays meanwhile: with no controller
// yet, under one whose transitions never wait for it, under one that lists it in another
// place. The controller played next takes it if one of its transitions waits for it.
struct CarriedTriggerCase {
    const char* label;
    // Null takes a path of its own in the test: no controller is set before the triggers are.
    const char* first;  // played while the triggers are set; null: no controller yet
    std::vector<std::string> set;
    // Tells whether the trigger was taken: gone if the new controller found go set, idle if not.
    const char* stateAfter;  // one frame under kTaker
    // The triggers expected to remain afterwards. The test checks both go and other against this
    // list, so a name left out of it must read as not set.
    std::vector<std::string> stillSet;
};

void PrintTo(const CarriedTriggerCase& c, std::ostream* os) { *os << c.label; }

// Lists "other" before "go", while resting where neither is used.
constexpr const char* kHolder = R"({"states": [
    {"name": "hold", "clip": {"length": 5}},
    {"name": "x", "transitions": [{"to": "x", "trigger": "other"}, {"to": "x", "trigger": "go"}]}]})";
// Has no transitions, so no trigger is listed anywhere in this controller.
constexpr const char* kPlain = R"({"states": [{"name": "s", "clip": {"length": 5}}]})";
// Lists go as its only trigger, in the first place, where kHolder has other. A trigger remembered
// by place instead of name would be mistaken for another here.
constexpr const char* kTaker = R"({"states": [
    {"name": "idle", "transitions": [{"to": "gone", "trigger": "go"}]}, {"name": "gone"}]})";

class AnimatorCarriedTrigger : public AnimatorStateTest, public ::testing::WithParamInterface<CarriedTriggerCase> {};

TEST_P(AnimatorCarriedTrigger, IsTakenByTheNextControllerThatWaitsForIt) {
    const CarriedTriggerCase& c = GetParam();
    // Built by hand because MakeRig gives every animator a controller, and one case needs an
    // animator without any.
    GameObject* object = app.CreateObject("carrier");
    auto* animator = object->AddComponent<Animator>();
    if (c.first) animator->SetControllerText(c.first, "first");
    // Plays a frame before the triggers are set, so they reach an animator that is already
    // running.
    animator->Advance(0.1f, 0.1f);
    for (const std::string& name : c.set) animator->SetTrigger(name);
    // Plays a frame with the triggers set. Nothing in the first controller can take them from the
    // state it is in, so they must all still be there.
    animator->Advance(0.1f, 0.1f);
    for (const std::string& name : c.set) EXPECT_TRUE(animator->IsTriggerSet(name)) << name << " waits";
    animator->SetControllerText(kTaker, "taker");
    animator->Advance(0.1f, 0.1f);
    EXPECT_EQ(animator->CurrentStateName(), c.stateAfter);
    for (const char* name : {"go", "other"}) {
        const bool expected = std::find(c.stillSet.begin(), c.stillSet.end(), name) != c.stillSet.end();
        EXPECT_EQ(animator->IsTriggerSet(name), expected) << name;
    }
}

// The case with only other set guards against matching by place: idle must not leave for a trigger
// that merely stood first in the earlier list. The last case shows that setting a trigger twice
// stores it once, since one transition clears it.
INSTANTIATE_TEST_SUITE_P(
    Triggers, AnimatorCarriedTrigger,
    ::testing::Values(CarriedTriggerCase{"set with no controller", nullptr, {"go"}, "gone", {}},
                      CarriedTriggerCase{"set where it is listed elsewhere", kHolder, {"go"}, "gone", {}},
                      CarriedTriggerCase{"set where nothing waits for it", kPlain, {"go"}, "gone", {}},
                      CarriedTriggerCase{"another in the place it has next", kHolder, {"other"}, "idle", {"other"}},
                      CarriedTriggerCase{"both, one taken", kHolder, {"other", "go"}, "gone", {"other"}},
                      CarriedTriggerCase{"set twice where nothing waits for it", kPlain, {"go", "go"}, "gone", {}}));

// The trigger is set before there is a controller to know its name. Giving the controller must
// neither drop nor take it; the first frame does the taking.
TEST_F(AnimatorStateTest, ATriggerSetBeforeTheFirstFrameIsTakenOnIt) {
    const char* json = R"({"states": [{"name": "idle", "transitions": [{"to": "gone", "trigger": "go"}]}, {"name": "gone"}]})";
    GameObject* object = app.CreateObject("early");
    auto* animator = object->AddComponent<Animator>();
    animator->SetTrigger("go");
    animator->SetControllerText(json, "early");
    EXPECT_TRUE(animator->IsTriggerSet("go"));
    animator->Advance(0.1f, 0.1f);
    EXPECT_TRUE(animator->IsInState("gone"));
    EXPECT_FALSE(animator->IsTriggerSet("go"));
}

// A state that has been resting (nothing to take for many frames) still notices each thing
// that can let one of its transitions through, and only those.
struct WakeCase {
    const char* label;
    // May be empty, as may the change below. The test calls each one only if it holds a function.
    std::function<void(Animator&)> before;  // ahead of the rest
    // Played in frames of 0.05 s, so the animator has checked its transitions many times with
    // nothing to take.
    double rest;                            // seconds in small frames
    std::function<void(Animator&)> change;  // after the rest
    // A single frame of this length follows the change, so an opened transition has to be noticed
    // in it, and a long one can carry playback across the exit time.
    float step;                             // one more frame
    const char* state;
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.label; }

// The clip loops every second, so exit time 2 is reached after 2 s of play, and that transition
// also needs the flag g. No transition leads to through, which only Play can reach and which
// passes to flagged at once.
constexpr const char* kResting = R"({
  "parameters": {"f": false, "g": false},
  "states": [
    {"name": "rest", "clip": {"length": 1, "loop": true}, "transitions": [
       {"to": "flagged", "when": {"f": true}},
       {"to": "triggered", "trigger": "t"},
       {"to": "late", "exitTime": 2, "when": {"g": true}}]},
    {"name": "flagged"}, {"name": "triggered"}, {"name": "late"},
    {"name": "through", "transitions": [{"to": "flagged", "exitTime": 0}]}]
})";

class AnimatorWake : public AnimatorStateTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(AnimatorWake, TakesTheTransitionAChangeOpens) {
    const WakeCase& c = GetParam();
    Rig rig = MakeRig(app, kResting);
    if (c.before) c.before(*rig.animator);
    // The small margin keeps rounding in the repeated sums from adding a frame: a rest of 0.5 s is
    // ten frames, not eleven.
    for (double t = 0.0; t + 1e-6 < c.rest; t += 0.05) rig.animator->Advance(0.05f, 0.05f);
    // The rest itself must not cause a transition, or the change after it would prove nothing. On
    // failure the last log line is shown too.
    ASSERT_TRUE(rig.animator->IsInState("rest")) << rig.animator->CurrentStateName() << " " << (app.log().Count() ? app.log().Lines().back() : "");
    if (c.change) c.change(*rig.animator);
    rig.animator->Advance(c.step, c.step);
    EXPECT_EQ(rig.animator->CurrentStateName(), c.state);
}

const auto setF = [](Animator& a) { a.SetBool("f", true); };
const auto setG = [](Animator& a) { a.SetBool("g", true); };

INSTANTIATE_TEST_SUITE_P(
    Resting, AnimatorWake,
    ::testing::Values(WakeCase{"nothing changes", nullptr, 0.5, nullptr, 1.0f, "rest"},
                      WakeCase{"a flag turns", nullptr, 0.5, setF, 0.05f, "flagged"},
                      WakeCase{"a flag turns and back", nullptr, 0.5,
                               [](Animator& a) {
                                   a.SetBool("f", true);
                                   // Back to false before a frame has looked, so the check finds
                                   // only the final value and nothing is taken.
                                   a.SetBool("f", false);
                               },
                               0.05f, "rest"},
                      WakeCase{"a flag is set to its default", nullptr, 0.5, [](Animator& a) { a.SetBool("f", false); },
                               0.05f, "rest"},
                      WakeCase{"a trigger is set", nullptr, 0.5, [](Animator& a) { a.SetTrigger("t"); }, 0.05f,
                               "triggered"},
                      WakeCase{"a trigger nothing waits for", nullptr, 0.5, [](Animator& a) { a.SetTrigger("u"); },
                               0.05f, "rest"},
                      WakeCase{"short of the exit time", setG, 1.0, nullptr, 0.95f, "rest"},
                      WakeCase{"a long frame crosses the exit time", setG, 1.0, nullptr, 1.5f, "late"},
                      WakeCase{"the exit time's flag turns before it", nullptr, 1.5, setG, 0.6f, "late"},
                      WakeCase{"the exit time's flag turns after it", nullptr, 2.5, setG, 0.05f, "late"},
                      WakeCase{"the exit time's flag turns off", setG, 1.5, [](Animator& a) { a.SetBool("g", false); },
                               0.6f, "rest"},
                      WakeCase{"a jump to another state", nullptr, 0.5, [](Animator& a) { a.Play("through"); }, 0.05f,
                               "flagged"},
                      WakeCase{"a jump past the exit time", setG, 1.5, [](Animator& a) { a.Play("rest", 2.5f); },
                               0.05f, "late"}));

// Disabling forgets every set trigger, listed or not, and the set flags; the animator then
// keeps them as well as before.
TEST_F(AnimatorStateTest, DisablingForgetsEveryTriggerAndTheAnimatorKeepsNewOnes) {
    // Uses kMover, which lists hit but not stray, so the test covers a trigger the controller
    // knows and one it does not.
    Rig rig = MakeRig(app, kMover);
    test::StepFrames(app, 1);
    rig.animator->SetTrigger("hit");
    rig.animator->SetTrigger("stray");
    rig.animator->SetBool("grounded", false);
    // Disabling and enabling without a frame between must already have cleared everything, as the
    // checks below run before the next step.
    rig.animator->SetEnabled(false);
    rig.animator->SetEnabled(true);
    EXPECT_FALSE(rig.animator->IsTriggerSet("hit"));
    EXPECT_FALSE(rig.animator->IsTriggerSet("stray"));
    EXPECT_TRUE(rig.animator->GetBool("grounded")) << "back to its declared default";
    // If hit had survived the disabling, its any-state transition would be taken in these frames.
    test::StepFrames(app, 2);
    EXPECT_TRUE(rig.animator->IsInState("idle"));
    rig.animator->SetTrigger("stray");
    EXPECT_TRUE(rig.animator->IsTriggerSet("stray"));
    // Taking hit in the next frame must clear that trigger alone: stray, set just before it, has
    // to stay.
    rig.animator->SetTrigger("hit");
    test::StepFrames(app, 1);
    EXPECT_TRUE(rig.animator->IsInState("hit"));
    EXPECT_TRUE(rig.animator->IsTriggerSet("stray"));
}

TEST_F(AnimatorStateTest, PlayJumpsToAStateAtANormalizedTime) {
    Rig rig = MakeRig(app, kMover);
    // The jump takes effect at once, without a frame. The time is given in clip lengths, so 0.5 of
    // the 0.4 s clip is 0.2 s.
    EXPECT_TRUE(rig.animator->Play("hit", 0.5f));
    EXPECT_TRUE(rig.animator->IsInState("hit"));
    EXPECT_NEAR(rig.animator->StateTime(), 0.2f, 1e-5);
    // An unknown state is answered with false, and playback stays where it was.
    EXPECT_FALSE(rig.animator->Play("nowhere"));
    EXPECT_TRUE(rig.animator->IsInState("hit"));
}

TEST_F(AnimatorStateTest, ListenerHearsEveryTriggerWithItsAnimator) {
    Rig rig = MakeRig(app, kMover);
    std::vector<std::string> heard;
    // The listener is set through a free function, not on one animator, so it is told which
    // animator the trigger belongs to. It hears triggers as they are set, even those no transition
    // uses.
    SetAnimatorTriggerListener([&](const Animator& a, const std::string& trigger) {
        heard.push_back(a.gameObject().name + ":" + trigger);
    });
    rig.animator->SetTrigger("hit");
    rig.animator->SetTrigger("no-such-parameter");
    // Must be removed before the test ends, because the lambda refers to the local list. The
    // trigger set after this checks that nothing is heard any more.
    SetAnimatorTriggerListener(nullptr);
    rig.animator->SetTrigger("hit");
    EXPECT_EQ(heard, (std::vector<std::string>{"rig:hit", "rig:no-such-parameter"}));
}

TEST_F(AnimatorStateTest, AnimatorWithoutControllerDoesNothingAndAnswersEmpty) {
    GameObject* o = app.CreateObject("bare");
    auto* animator = o->AddComponent<Animator>();
    animator->SetTrigger("x");
    animator->SetBool("y", true);
    test::StepFrames(app, 3);
    EXPECT_EQ(animator->CurrentStateName(), "");
    // The state name is empty without a controller, but asking for the empty name must still be
    // answered with false.
    EXPECT_FALSE(animator->IsInState(""));
    EXPECT_FALSE(animator->Play("any"));
    // A flag can be set and read back with no controller to declare it.
    EXPECT_TRUE(animator->GetBool("y"));
    EXPECT_EQ(animator->Controller(), nullptr);
}

TEST_F(AnimatorStateTest, InstantiatedCopyStartsOverWithTheSameControllerAndSpeed) {
    GameObject* templ = app.CreateTemplate("block");
    auto* original = templ->AddComponent<Animator>();
    original->SetControllerText(kMover);
    original->speed = 2.0f;
    // Plays the original on and sets a trigger, so that a copy taking over more than its setup
    // would show it. The copy must keep the controller and the speed, but begin in the default
    // state at time 0 with no trigger set.
    original->Advance(0.3f, 0.3f);
    original->SetTrigger("hit");
    GameObject* copy = app.Instantiate(*templ);
    auto* animator = copy->GetComponent<Animator>();
    EXPECT_EQ(animator->speed, 2.0f);
    EXPECT_TRUE(animator->IsInState("idle"));
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f);
    EXPECT_FALSE(animator->IsTriggerSet("hit"));
}

}  // namespace
}  // namespace tw
