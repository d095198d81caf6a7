/*
 * Checks the coroutine sequences that components start: when each kind of wait resumes, what stops
 * a sequence, and how the memory of ended ones is reused. Runner offers one small coroutine per
 * wait, and these write a mark, often with the frame number, into its log. A test starts one,
 * steps the app a set number of frames and compares the log, so an early or late resume shows as a
 * wrong number or length. RunningCount and RecycledFrameCount then tell whether anything was left
 * behind.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "support/Frames.h"

namespace tw {
namespace {

// What a WaitUntil in the tests waits for, and how often it was asked.
struct Gate {
    // Shared through a shared_ptr, whose use count lets a test see when a waiter has let go of its
    // captures.
    bool open = false;
    int asked = 0;
};

class Runner : public ComponentT<Runner> {
public:
    std::vector<std::string> log;
    std::int64_t Frame() const { return Time::frameCount(); }

    // The text before the first co_await runs inside StartSequence itself; the rest runs in later
    // frames. Both waits are in one coroutine so that their different clocks can be compared in a
    // single log.
    Sequence Waits(float scaled, float unscaled) {
        log.push_back("begin");
        co_await WaitForSeconds(scaled);
        log.push_back("scaled@" + std::to_string(Frame()));
        co_await WaitForSecondsRealtime(unscaled);
        log.push_back("unscaled@" + std::to_string(Frame()));
    }
    Sequence Frames() {
        log.push_back("f0");
        co_await NextFrame();
        log.push_back("f1@" + std::to_string(Frame()));
        co_await EndOfFrame();
        log.push_back("eof@" + std::to_string(Frame()));
        co_await EndOfFrame();
        log.push_back("eof2@" + std::to_string(Frame()));
    }
    // Holds just the pointer across the wait, so the caller's flag has to outlive the sequence.
    Sequence Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until@" + std::to_string(Frame()));
    }
    // The condition captures more than a std::function would keep in place.
    Sequence UntilOpen(std::shared_ptr<Gate> gate, std::string label) {
        // The increment comes first and is at least 1, so each question is counted whether or not
        // the gate is open. As a named local the waiter stays in the coroutine's frame, captures
        // included, through the two later waits.
        WaitUntil opened([gate, label] { return ++gate->asked > 0 && gate->open; });
        co_await opened;
        log.push_back(label + "@" + std::to_string(Frame()));
        co_await NextFrame();
        co_await NextFrame();
    }
    // The same with the condition copied into a waiter made in the co_await.
    Sequence UntilOpenCopied(std::shared_ptr<Gate> gate) {
        const auto open = [gate] { return ++gate->asked > 0 && gate->open; };
        // Both open and the temporary waiter hold the gate here, so stopping mid-wait has to
        // release both copies as well as the parameter.
        co_await WaitUntil(open);
        log.push_back("opened@" + std::to_string(Frame()));
    }
    Sequence Child() {
        co_await WaitForSeconds(0.1f);
        log.push_back("child");
    }
    Sequence Parent() {
        // The child is a sequence of its own; awaiting its handle resumes the parent once the
        // child has ended, hence "child" before "parent" in the log.
        SequenceHandle child = StartSequence(Child());
        co_await child;
        log.push_back("parent");
    }
    // A sequence whose frame holds `Bytes` of its own across a wait, marked at both ends.
    template <std::size_t Bytes>
    Sequence Holds(char mark) {
        // Using the array after the wait makes it part of the coroutine's saved frame, so Bytes
        // sets the frame's least size. Marking both ends shows that its whole extent survived.
        std::array<char, Bytes> kept{};
        kept.front() = mark;
        kept.back() = mark;
        co_await NextFrame();
        log.push_back(std::string{kept.front(), kept.back()});
    }
    SequenceHandle self;
    Sequence StopsItself() {
        // This wait is needed: the first part runs before StartSequence returns, so self has not
        // been assigned yet.
        co_await NextFrame();
        log.push_back("a");
        StopSequence(self);
        log.push_back("b");  // runs on to the next suspension
        co_await NextFrame();
        log.push_back("never");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // Must stay ahead of r, whose initialiser already uses app.
    App app;
    Runner* r = app.CreateObject("runner")->AddComponent<Runner>();
};

TEST_F(SequenceTest, FirstPartRunsAtOnce) {
    r->StartSequence(r->Waits(1.0f, 0.0f));
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
}

TEST_F(SequenceTest, ZeroWaitStillYieldsOneFrame) {
    r->StartSequence(r->Waits(0.0f, 0.0f));
    // Started outside a frame, in "frame 0": resumes in frame 1, then the second zero wait in frame 2.
    test::StepFrames(app, 1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "scaled@1"}));
    test::StepFrames(app, 1);
    EXPECT_EQ(r->log.back(), "unscaled@2");
}

// At 60 frames a second 1.5 s ends in frame 90 and the 0.5 s realtime wait 30 frames later, in
// frame 120, although the time scale is 0 by then. The scaled wait of 0.1 s started while paused
// makes no progress in 100 frames, then needs 6 at scale 1.
TEST_F(SequenceTest, ScaledWaitsFreezeAtTimeScaleZeroUnscaledGoOn) {
    r->StartSequence(r->Waits(1.5f, 0.5f));
    test::StepFrames(app, 89);
    EXPECT_EQ(r->log.size(), 1u);
    test::StepFrames(app, 1);
    EXPECT_EQ(r->log.back(), "scaled@90") << "1.5 s are 90 frames";
    Time::SetTimeScale(0.0f);
    int updates = 0;
    struct Counter : ComponentT<Counter> {
        int* n = nullptr;
        void Update() override { ++*n; }
    };
    app.CreateObject("c")->AddComponent<Counter>()->n = &updates;
    test::StepFrames(app, 30);
    EXPECT_EQ(r->log.back(), "unscaled@120") << "unscaled waits go on while paused";
    EXPECT_GT(updates, 25) << "frames still run";

    r->log.clear();
    r->StartSequence(r->Waits(0.1f, 0.0f));
    test::StepFrames(app, 100);
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"}) << "scaled waits freeze";
    Time::SetTimeScale(1.0f);
    test::StepFrames(app, 6);
    // Two entries, not three: the zero realtime wait that follows still gives up a frame.
    EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(SequenceTest, NextFrameAndEndOfFrame) {
    r->StartSequence(r->Frames());
    test::StepFrames(app, 1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"f0", "f1@1", "eof@1"})) << "end of the same frame";
    test::StepFrames(app, 1);
    EXPECT_EQ(r->log.back(), "eof2@2") << "an end-of-frame wait at the end of a frame goes to the next";
}

TEST_F(SequenceTest, WaitUntilAndWaitForAnother) {
    bool flag = false;
    r->StartSequence(r->Until(&flag));
    r->StartSequence(r->Parent());
    test::StepFrames(app, 3);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    test::StepFrames(app, 1);
    EXPECT_EQ(r->log, std::vector<std::string>{"until@4"});
    test::StepFrames(app, 3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"until@4", "child", "parent"}));
}

TEST_F(SequenceTest, AWaitUntilConditionIsAskedEachFrameTillItHoldsAndNeverAfter) {
    const std::string label = "a label longer than any string keeps in place";
    auto gate = std::make_shared<Gate>();
    r->StartSequence(r->UntilOpen(gate, label));
    EXPECT_EQ(gate->asked, 1) << "asked at once";
    test::StepFrames(app, 3);
    // The count is one at the start and one for each of three frames, making 4; the frame in which
    // it holds adds the last, making 5.
    EXPECT_EQ(gate->asked, 4) << "and once a frame";
    EXPECT_TRUE(r->log.empty());
    gate->open = true;
    test::StepFrames(app, 1);
    EXPECT_EQ(r->log, std::vector<std::string>{label + "@4"}) << "its captures intact";
    test::StepFrames(app, 3);
    EXPECT_EQ(gate->asked, 5) << "not asked while the sequence waits on something else";
    EXPECT_EQ(app.scheduler().RunningCount(), 0u);
    // One owner means the test's own pointer is the last one left.
    EXPECT_EQ(gate.use_count(), 1) << "the captures went with the ended sequence";

    r->log.clear();
    r->StartSequence(r->UntilOpenCopied(gate));
    EXPECT_EQ(r->log, std::vector<std::string>{"opened@" + std::to_string(Time::frameCount())})
        << "a condition that holds at once does not wait";
}

TEST_F(SequenceTest, AStoppedWaitUntilIsNotAskedAgainAndLetsItsCapturesGo) {
    auto gate = std::make_shared<Gate>();
    // Asked once at the start and once in each of two frames, 3 in all. Opening the gate after the
    // stop must neither raise that number nor write a log line.
    SequenceHandle h = r->StartSequence(r->UntilOpenCopied(gate));
    test::StepFrames(app, 2);
    EXPECT_EQ(gate->asked, 3);
    r->StopSequence(h);
    EXPECT_EQ(gate.use_count(), 1);
    gate->open = true;
    test::StepFrames(app, 3);
    EXPECT_EQ(gate->asked, 3);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(SequenceTest, StoppedSequenceNeverResumes) {
    SequenceHandle h = r->StartSequence(r->Waits(0.1f, 0.0f));
    EXPECT_TRUE(r->IsRunning(h));
    r->StopSequence(h);
    // StopSequence also clears the handle it is given.
    EXPECT_FALSE(h);
    // Thirty frames are 0.5 s, well past the 0.1 s after which the wait would have ended.
    test::StepFrames(app, 30);
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
    SequenceHandle empty;
    r->StopSequence(empty);  // safe

    r->log.clear();
    r->self = r->StartSequence(r->StopsItself());
    test::StepFrames(app, 3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(app.scheduler().RunningCount(), 0u);
}

// Switching the object off ends its sequences at once, and switching it on again does not bring
// them back, so a new one is started for the second half. After the destroy r may dangle, so the
// check goes through the Ref.
TEST_F(SequenceTest, SequencesEndWithTheirObject) {
    r->StartSequence(r->Waits(0.1f, 0.0f));
    r->gameObject().SetActive(false);
    EXPECT_EQ(app.scheduler().RunningCount(), 0u) << "deactivation stops them";
    r->gameObject().SetActive(true);
    r->StartSequence(r->Waits(0.1f, 0.0f));
    Ref<Runner> ref(r);
    app.Destroy(&r->gameObject());
    test::StepFrames(app, 30);
    EXPECT_FALSE(ref);
    EXPECT_EQ(app.scheduler().RunningCount(), 0u);
}

// Calling Waits only makes the sequence; its body starts within StartSequence. When that refuses,
// not even "begin" is written and the returned handle is empty.
TEST_F(SequenceTest, RefusedOnInactiveObject) {
    r->gameObject().SetActive(false);
    EXPECT_FALSE(r->StartSequence(r->Waits(0.1f, 0.0f)));
    EXPECT_TRUE(r->log.empty());
}

TEST_F(SequenceTest, OtherComponentCannotStopIt) {
    Runner* other = app.CreateObject("o")->AddComponent<Runner>();
    SequenceHandle h = r->StartSequence(r->Waits(0.1f, 0.0f));
    // A second handle is passed because StopSequence may clear its argument, and h must stay
    // usable to ask whether the sequence still runs.
    SequenceHandle copy = h;
    other->StopSequence(copy);
    EXPECT_TRUE(r->IsRunning(h));
}

// The inner block ends the app's life before the final count is read.
TEST(SequenceFrames, EndedFramesAreReusedAndGivenBackWhenTheAppGoes) {
    {
        App app;
        Runner* r = app.CreateObject("runner")->AddComponent<Runner>();
        r->StartSequence(r->Waits(0.0f, 0.0f));
        test::StepFrames(app, 3);
        ASSERT_EQ(app.scheduler().RunningCount(), 0u);
        const std::size_t idle = RecycledFrameCount();
        ASSERT_GE(idle, 1u) << "an ended frame waits for the next sequence";
        const std::vector<std::string> fresh = r->log;
        r->log.clear();
        r->StartSequence(r->Waits(0.0f, 0.0f));
        EXPECT_EQ(RecycledFrameCount(), idle - 1);
        test::StepFrames(app, 3);
        // Just the lengths are compared, because the entries carry frame numbers: the first run
        // logs frames 1 and 2, the second 4 and 5.
        ASSERT_EQ(r->log.size(), fresh.size()) << "a reused frame runs like a new one";
        EXPECT_EQ(r->log[0], "begin");
    }
    EXPECT_EQ(RecycledFrameCount(), 0u) << "the app that goes takes the idle frames with it";
}

// Frames of every size run alike; those within the lists' largest class are kept for the
// next sequence of their class, larger ones go back to the heap and leave the lists alone.
TEST(SequenceFrames, FramesOfEverySizeRunAndOnlyThoseWithinTheLimitAreKept) {
    App app;
    Runner* r = app.CreateObject("runner")->AddComponent<Runner>();
    struct Case {
        const char* what;
        // The size is a template argument, not a parameter, so the instances share this signature
        // and fit in one table.
        Sequence (Runner::*make)(char);
        bool kept;
    };
    // The limit applies to the whole coroutine frame, which is larger than the array. The 384
    // bytes taken off leave room for the rest of it, while an array of the limit plus 64 is too
    // big by itself.
    const std::vector<Case> cases = {
        {"small", &Runner::Holds<16>, true},
        {"half the limit", &Runner::Holds<detail::kRecycledFrameLimit / 2>, true},
        {"just within the limit", &Runner::Holds<detail::kRecycledFrameLimit - 384>, true},
        {"past the limit", &Runner::Holds<detail::kRecycledFrameLimit + 64>, false},
        {"far past the limit", &Runner::Holds<4 * detail::kRecycledFrameLimit>, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first run of a size leaves a frame behind if it is within the limit; the second is
        // the one measured. For kept sizes the idle count must drop by one while it runs and then
        // return, for larger ones it must not move.
        for (const char mark : {'a', 'b'}) {
            r->log.clear();
            const std::size_t idleBefore = RecycledFrameCount();
            r->StartSequence((r->*c.make)(mark));
            const std::size_t idleWhileRunning = RecycledFrameCount();
            test::StepFrames(app, 2);
            ASSERT_EQ(app.scheduler().RunningCount(), 0u);
            EXPECT_EQ(r->log, (std::vector<std::string>{std::string(2, mark)})) << "the frame keeps what it holds";
            if (mark == 'a') continue;  // the first of its size may come from the heap
            if (c.kept) {
                EXPECT_EQ(idleWhileRunning, idleBefore - 1) << "the second takes the frame the first left";
                EXPECT_EQ(RecycledFrameCount(), idleBefore) << "and leaves it again";
            } else {
                EXPECT_EQ(idleWhileRunning, idleBefore);
                EXPECT_EQ(RecycledFrameCount(), idleBefore) << "a frame past the limit is not kept";
            }
        }
    }
}

}  // namespace
}  // namespace tw
