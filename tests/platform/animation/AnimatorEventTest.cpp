// Animation events: once per loop at their time, whatever the frame lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationTestParts.h"
#include "support/Frames.h"

namespace tw {
namespace {

using animtest::MakeRig;
using animtest::Rig;
using Calls = std::vector<std::string>;

// The wrap of one loop is also the start of the next, so A falls on every whole second and B on
// every half. Playing a little over two seconds therefore gives A, B, A, B, A, the list several
// tests expect.
constexpr const char* kLoopAB = R"({
  "states": [{"name": "cycle", "clip": {"length": 1, "loop": true,
     "events": [{"time": 0, "call": "A"}, {"time": 0.5, "call": "B"}]}}]
})";

// Holds one App for each test, since gtest builds a new fixture object every time. Frame counts
// and the log thus start afresh, and the parameterized fixtures below derive from this one to
// share that setup.
class AnimatorEventTest : public ::testing::Test {
protected:
    App app;
};

TEST_F(AnimatorEventTest, LoopEventsFireOnTheFrameTheirTimeIsReached) {
    Rig rig = MakeRig(app, kLoopAB);
    test::StepFrames(app, 125);  // 125/60 s: a little over two loops
    EXPECT_EQ(rig.events->calls, (Calls{"A", "B", "A", "B", "A"}));
    // The clip time at the end of frame n is n/60 s: 0 on entry, 0.5 at 30, 1 at 60 ...
    EXPECT_EQ(rig.events->frames, (std::vector<std::int64_t>{1, 30, 60, 90, 120}));
}

// One way of cutting playback into frames. The lengths must add up to at least 2 s and less than
// 2.5 s, so that the third A is reached and the third B is not; the patterns below total 2.05 or
// 2.1 s.
struct FramePattern {
    const char* name;
    std::vector<float> deltas;
};

// gtest finds this overload by argument lookup and prints the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const FramePattern& p, std::ostream* os) { *os << p.name; }

class AnimatorEventFrames : public AnimatorEventTest, public ::testing::WithParamInterface<FramePattern> {};

// However the time is cut into frames, each loop fires A then B exactly once.
TEST_P(AnimatorEventFrames, SameEventsInOrder) {
    Rig rig = MakeRig(app, kLoopAB);
    // Drives the animator directly instead of stepping the app, so the frame lengths are exactly
    // those of the pattern, including zero.
    for (float dt : GetParam().deltas) rig.animator->Advance(dt, dt);
    EXPECT_EQ(rig.events->calls, (Calls{"A", "B", "A", "B", "A"})) << GetParam().name;
}

// Tests are named by index because gtest accepts only letters, digits and underscores there, while
// the pattern names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Patterns, AnimatorEventFrames,
    ::testing::Values(FramePattern{"tenths", std::vector<float>(21, 0.1f)},
                      FramePattern{"frames landing on the event times", {0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.1f}},
                      FramePattern{"frames jumping over the events", {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
                      FramePattern{"one frame over two loops", {2.1f}},
                      FramePattern{"an empty first frame then two big ones", {0.0f, 1.2f, 0.9f}},
                      FramePattern{"zero-length frames between", {0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 1.05f, 0.0f}}),
    [](const auto& caseInfo) { return "p" + std::to_string(caseInfo.index); });

// An event at the clip's length belongs to the loop that ends, one at 0 to the loop that begins.
// Both fall on the same moment at the wrap, and End must come first.
TEST_F(AnimatorEventTest, EventsAtBothEndsOfALoopFireOnceEachAtTheWrap) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "clip": {"length": 1, "loop": true,
        "events": [{"time": 1, "call": "End"}, {"time": 0, "call": "Start"}]}}]})");
    rig.animator->Advance(0.5f, 0.5f);
    EXPECT_EQ(rig.events->Take(), (Calls{"Start"}));
    rig.animator->Advance(0.5f, 0.5f);  // lands exactly on the wrap
    EXPECT_EQ(rig.events->Take(), (Calls{"End", "Start"}));
    rig.animator->Advance(0.25f, 0.25f);
    EXPECT_TRUE(rig.events->Take().empty()) << "nothing fires twice at the wrap";
    // Goes from 1.25 s to 2.25 s, so the wrap at 2 s lies inside the frame instead of on its edge.
    rig.animator->Advance(1.0f, 1.0f);  // jumps over the next wrap
    EXPECT_EQ(rig.events->Take(), (Calls{"End", "Start"}));
}

// An exit time counts clip lengths, so 2 means the end of the second loop. At 2 s the second End
// still fires, but the Start of a third loop, due at the same moment, must not, because the state
// is left there.
TEST_F(AnimatorEventTest, LeavingALoopAtItsEndDoesNotStartTheNextLoop) {
    Rig rig = MakeRig(app, R"({"states": [
        {"name": "spin", "clip": {"length": 1, "loop": true, "events": [{"time": 0, "call": "Start"}, {"time": 1, "call": "End"}]},
         "transitions": [{"to": "rest", "exitTime": 2}]},
        {"name": "rest"}]})");
    rig.animator->Advance(5.0f, 5.0f);
    EXPECT_TRUE(rig.animator->IsInState("rest"));
    EXPECT_EQ(rig.events->calls, (Calls{"Start", "End", "Start", "End"}));
}

// The clip lists Done before Mid, yet the calls come in order of time. The ten further frames add
// 5 s beyond the end, where a clip that doesn't loop has nothing left to fire.
TEST_F(AnimatorEventTest, EndEventOfAOneShotClipFiresOnceAndNeverAgain) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "clip": {"length": 0.5,
        "events": [{"time": 0.5, "call": "Done"}, {"time": 0.2, "call": "Mid"}]}}]})");
    rig.animator->Advance(0.9f, 0.9f);  // past both, in one frame
    EXPECT_EQ(rig.events->Take(), (Calls{"Mid", "Done"}));
    for (int i = 0; i < 10; ++i) rig.animator->Advance(0.5f, 0.5f);
    EXPECT_TRUE(rig.events->Take().empty());
}

TEST_F(AnimatorEventTest, HugeFrameOverATinyLoopIsCappedButKeepsOrder) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "clip": {"length": 0.01, "loop": true,
        "events": [{"time": 0, "call": "A"}, {"time": 0.005, "call": "B"}]}}]})");
    // A zero-length frame enters the state and fires the A at time 0. Taking it away here leaves
    // only the calls of the big frame to be counted.
    rig.animator->Advance(0.0f, 0.0f);
    rig.events->Take();
    rig.animator->Advance(10.0f, 10.0f);  // a thousand loops
    const Calls calls = rig.events->Take();
    ASSERT_FALSE(calls.empty());
    // Each loop holds two events, so the cap on loops bounds the calls at twice its value, far
    // fewer than the two thousand that a thousand loops would give if the cap is below that.
    EXPECT_LE(calls.size(), 2u * Animator::kMaxLoopsPerFrame);
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_NE(calls[i], calls[i - 1]) << "A and B alternate at " << i;
    EXPECT_EQ(calls.back(), "A") << "the loop reached at the frame's end has begun";
    // The cap limits the events fired, not the time played: 10 s ends exactly on a wrap, and 0.005
    // s more reaches B.
    rig.animator->Advance(0.005f, 0.005f);
    EXPECT_EQ(rig.events->Take(), (Calls{"B"})) << "playback goes on from the frame's end";
}

// Both recorders refuse Nobody by returning false, and both accept Both. Four frames of 0.5 s make
// two loops, so Both is heard twice by each while the unknown operation comes round twice but is
// logged once.
TEST_F(AnimatorEventTest, EventsCallEveryComponentAndReportAnUnknownOperationOnce) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "clip": {"length": 1, "loop": true,
        "events": [{"time": 0.1, "call": "Nobody"}, {"time": 0.2, "call": "Both"}]}}]})");
    auto* second = rig.object->AddComponent<animtest::EventRecorder>();
    rig.events->refused = {"Nobody"};
    second->refused = {"Nobody"};
    const std::size_t logBefore = app.log().Count();
    for (int i = 0; i < 4; ++i) rig.animator->Advance(0.5f, 0.5f);
    EXPECT_EQ(rig.events->calls, (Calls{"Both", "Both"}));
    EXPECT_EQ(second->calls, (Calls{"Both", "Both"}));
    const auto lines = app.log().Lines();
    // An assertion that stops the test, since the checks below take the last line to be the new
    // one.
    ASSERT_EQ(lines.size(), logBefore + 1) << "one line for the unknown operation, not one per loop";
    EXPECT_NE(lines.back().find("Nobody"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("rig"), std::string::npos) << "names the object: " << lines.back();
    // The result tells whether a component took the operation: false when both recorders refuse
    // it, true when they accept.
    EXPECT_FALSE(rig.animator->SendEvent("Nobody"));
    EXPECT_TRUE(rig.animator->SendEvent("Both"));
}

TEST_F(AnimatorEventTest, AnEventThatChangesTheStateEndsTheOldStatesEvents) {
    Rig rig = MakeRig(app, R"({"states": [
        {"name": "a", "clip": {"length": 1, "events": [{"time": 0.2, "call": "Jump"}, {"time": 0.4, "call": "Late"}]}},
        {"name": "b", "clip": {"length": 1, "events": [{"time": 0, "call": "InB"}]}}]})");
    // The handler runs inside Advance, while the animator is still going through the events of
    // state a, so Play changes the state under that walk.
    rig.events->onCall = [&](std::string_view op) {
        if (op == "Jump") rig.animator->Play("b");
    };
    rig.animator->Advance(0.6f, 0.6f);
    EXPECT_EQ(rig.events->Take(), (Calls{"Jump"})) << "\"Late\" belongs to the state that was left";
    EXPECT_TRUE(rig.animator->IsInState("b"));
    // The event at time 0 of b did not fire in the frame of the jump, although 0.4 s of it
    // remained. It comes with the next Advance, which starts b.
    rig.animator->Advance(0.1f, 0.1f);
    EXPECT_EQ(rig.events->Take(), (Calls{"InB"}));
}

TEST_F(AnimatorEventTest, AnEventThatDeactivatesItsObjectStopsPlaybackSafely) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "clip": {"length": 1, "loop": true,
        "events": [{"time": 0.2, "call": "Hide"}, {"time": 0.4, "call": "Late"}]}}]})");
    rig.events->onCall = [&](std::string_view op) {
        if (op == "Hide") rig.object->SetActive(false);
    };
    test::StepFrames(app, 1);
    app.Step(0.3f);  // a long frame that covers both events
    EXPECT_EQ(rig.events->Take(), (Calls{"Hide"}));
    // Thirty frames are half a second, enough to reach Late at 0.4 s if the hidden object were
    // still playing.
    test::StepFrames(app, 30);
    EXPECT_TRUE(rig.events->Take().empty());
}

TEST_F(AnimatorEventTest, AnEventThatDestroysItsObjectAtOnceStopsPlaybackSafely) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "clip": {"length": 1, "loop": true,
        "events": [{"time": 0.2, "call": "Die"}, {"time": 0.3, "call": "Late"}]}}]})");
    // The handler destroys the object that owns both the animator calling it and the recorder
    // running it, so the animator must not go on to Late or touch its own members afterwards.
    rig.events->onCall = [&](std::string_view op) {
        if (op == "Die") app.DestroyImmediate(rig.object);
    };
    // The raw pointers in the rig dangle once the object is destroyed. The Ref can still be asked
    // whether the object exists.
    Ref<GameObject> object(rig.object);
    test::StepFrames(app, 1);
    app.Step(0.3f);
    EXPECT_FALSE(object);
    test::StepFrames(app, 2);
}

// An event whose handler sends another: the inner one reaches every component, and the
// outer one still goes on to the components after the handler.
TEST_F(AnimatorEventTest, AnEventSentFromAnEventHandlerReachesEveryComponentAndTheOuterGoesOn) {
    Rig rig = MakeRig(app, R"({"states": [{"name": "s", "clip": {"length": 1, "events": [{"time": 0.1, "call": "Outer"}]}}]})");
    auto* second = rig.object->AddComponent<animtest::EventRecorder>();
    rig.events->onCall = [&](std::string_view op) {
        if (op == "Outer") rig.animator->SendEvent("Inner");
        if (op == "Inner") rig.animator->SendEvent("Innermost");
    };
    rig.animator->Advance(0.2f, 0.2f);
    // Each send starts its own walk over the components before the outer walk goes on. The first
    // recorder hears Outer, Inner, Innermost as they nest; the second hears each one as its walk
    // resumes, so in the reverse order.
    EXPECT_EQ(rig.events->calls, (Calls{"Outer", "Inner", "Innermost"}));
    EXPECT_EQ(second->calls, (Calls{"Innermost", "Inner", "Outer"}));
    rig.animator->SendEvent("Again");
    EXPECT_EQ(second->calls.back(), "Again") << "the kept list is whole again after the walks";
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

using animtest::MakeRig;
using animtest::Rig;

// Gives the forecast a state without events, a loop, and a one-shot clip that leads into the loop
// at its end, so that looking ahead has to follow triggers and exit times across states.
constexpr const char* kIdleThenCycle = R"({
  "states": [{"name": "idle", "clip": {"length": 0.1}},
             {"name": "cycle", "clip": {"length": 1.5, "loop": true,
                "events": [{"time": 0.2, "call": "A"}, {"time": 1.0, "call": "B"}]}},
             {"name": "once", "clip": {"length": 0.4, "events": [{"time": 0.3, "call": "C"}]},
              "transitions": [{"to": "cycle", "exitTime": 1}]}],
  "anyState": [{"to": "cycle", "trigger": "start"}, {"to": "once", "trigger": "once"}]
})";

struct ForecastCase {
    const char* controller;
    const char* trigger;  // set before looking ahead; "" for none
    int framesFirst;      // played before looking ahead
};

void PrintTo(const ForecastCase& c, std::ostream* os) { *os << c.trigger << "+" << c.framesFirst; }

class AnimatorForecast : public AnimatorEventTest, public ::testing::WithParamInterface<ForecastCase> {};

// What UpcomingEvents foresees is what then fires, in order and within a frame of the time.
TEST_P(AnimatorForecast, ForeseesTheEventsThatThenFire) {
    const ForecastCase& c = GetParam();
    Rig rig = MakeRig(app, c.controller);
    test::StepFrames(app, c.framesFirst);
    if (*c.trigger) rig.animator->SetTrigger(c.trigger);
    constexpr float kHorizon = 2.5f;
    const auto coming = rig.animator->UpcomingEvents(kHorizon);
    // Events already fired by the opening frames are skipped by this offset, and their frames are
    // measured from the start taken below.
    const std::size_t before = rig.events->calls.size();
    const std::int64_t start = app.clock().frameCount;
    // Three seconds outlast the 2.5 s horizon, so everything foreseen has had time to fire.
    test::StepFrames(app, 3 * 60);
    std::size_t fired = 0;  // within the horizon
    // Half a frame of slack keeps an event due exactly at the horizon: frame 150 gives 2.5 s and
    // counts, frame 151 gives 2.517 s and does not.
    while (before + fired < rig.events->frames.size() &&
           static_cast<double>(rig.events->frames[before + fired] - start) / 60.0 <= kHorizon + 0.5 / 60.0)
        ++fired;
    ASSERT_EQ(fired, coming.size());
    for (std::size_t i = 0; i < coming.size(); ++i) {
        EXPECT_EQ(rig.events->calls[before + i], coming[i].operation) << i;
        const double firedIn = static_cast<double>(rig.events->frames[before + i] - start) / 60.0;
        // An event fires on the first frame that reaches its time, so it may come up to one frame
        // later than foreseen; the other half frame absorbs rounding.
        EXPECT_NEAR(firedIn, coming[i].in, 1.5 / 60.0) << i;
    }
}

// Asked right after the controller changed, before a frame has started the new one over.
TEST_F(AnimatorEventTest, ForecastAfterAControllerChangeIsTheNewControllersStart) {
    Rig rig = MakeRig(app, kIdleThenCycle);
    rig.animator->SetTrigger("once");
    test::StepFrames(app, 2);
    ASSERT_TRUE(rig.animator->IsInState("once"));  // the last of three states
    // The new controller has a single state, so the position of the state playing until now means
    // nothing in it. The forecast must begin at its default state at time 0.
    rig.animator->SetControllerText(kLoopAB, "swapped");
    // The horizon stops short of the wrap at 1 s, which would add a second A.
    const auto coming = rig.animator->UpcomingEvents(0.9f);
    ASSERT_EQ(coming.size(), 2u);
    EXPECT_EQ(coming[0].operation, "A");
    EXPECT_NEAR(coming[0].in, 0.0f, 1e-5);
    EXPECT_EQ(coming[1].operation, "B");
    EXPECT_NEAR(coming[1].in, 0.5f, 1e-5);
}

// After 60 frames the loop stands on its wrap with A already fired, so B comes first. From once,
// the forecast is C at 0.3 s, then the loop entered at 0.4 s gives A at 0.6, B at 1.4 and A at
// 2.1. Left in idle, both lists must be empty.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorForecast,
                         ::testing::Values(ForecastCase{kLoopAB, "", 17}, ForecastCase{kLoopAB, "", 60},
                                           ForecastCase{kIdleThenCycle, "start", 3},
                                           ForecastCase{kIdleThenCycle, "once", 10},
                                           ForecastCase{kIdleThenCycle, "", 5}),
                         [](const auto& caseInfo) { return "c" + std::to_string(caseInfo.index); });

}  // namespace
}  // namespace tw
