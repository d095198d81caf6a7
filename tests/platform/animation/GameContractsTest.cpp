// The contracts the game keeps with its animation data, played through the frame loop with
// the example controllers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationTestParts.h"
#include "platform/animation/ControllerLoader.h"
#include "platform/animation/ExampleControllers.h"
#include "platform/pool/ObjectPool.h"
#include "support/Frames.h"

namespace tw {
namespace {

using animtest::CanvasGroup;
using animtest::EventRecorder;
using animtest::MeshRenderer;
using Calls = std::vector<std::string>;
using Frames = std::vector<std::int64_t>;

// Builds small animated objects inside its own App. Tests set triggers or flags, step frames, then
// read the animator's state and the recorder's calls. A step is a sixtieth of a second, so the
// frame counts below turn directly into clip times.
class GameContractsTest : public ::testing::Test {
protected:
    // An object with the given children, an animator playing `json`, and an event recorder.
    struct Thing {
        // Borrowed pointers: the App makes these objects, so a Thing must not be used once the
        // fixture is gone.
        GameObject* root;
        Animator* animator;
        EventRecorder* events;
        GameObject* Child(const char* name) const { return root->Find(name); }
    };
    // The object is assembled between BeginConstruction and EndConstruction, so it has its
    // children, recorder and controller before the first frame runs. Each child gets a
    // MeshRenderer, whose color a clip can drive; an empty list leaves only the root.
    Thing Make(const char* json, std::vector<const char*> children) {
        app.BeginConstruction();
        GameObject* root = app.CreateObject("thing");
        for (const char* c : children) app.CreateObject(c, root)->AddComponent<MeshRenderer>();
        auto* animator = root->AddComponent<Animator>();
        auto* events = root->AddComponent<EventRecorder>();
        animator->SetControllerText(json, "example");
        app.EndConstruction();
        return {root, animator, events};
    }
    App app;
};

TEST_F(GameContractsTest, EveryExampleParses) {
    for (const char* json : {examples::kBlock, examples::kMagma, examples::kPauseCountdown, examples::kFadePanel,
                             examples::kChampion}) {
        std::string error;
        EXPECT_NE(ParseAnimatorController(json, "example", &error), nullptr) << error;
    }
}

TEST_F(GameContractsTest, BlockCollapseFallsAndCallsOnCollapseEndOnceAtItsEnd) {
    Thing block = Make(examples::kBlock, {"body"});
    test::StepFrames(app, 5);
    block.animator->SetTrigger("shivering");
    test::StepFrames(app, 20);
    EXPECT_TRUE(block.animator->IsInState("shivering"));
    block.animator->SetTrigger("collapse");
    // The trigger is taken in the next stepped frame, and that frame already moves the clip by a
    // sixtieth. After n frames the clip is at n/60 s, so 1.0 s comes on the sixtieth frame, start
    // + 59.
    const std::int64_t start = Time::frameCount() + 1;
    test::StepFrames(app, 30);
    EXPECT_TRUE(block.animator->IsInState("collapse"));
    // 30 frames are 0.5 s of a 1 s fall to -10, hence about -5. At an even pace one frame moves
    // the body about 0.17, which the tolerance allows for.
    EXPECT_NEAR(block.Child("body")->transform.localPosition.y, -5.0f, 0.2f) << "halfway down";
    EXPECT_TRUE(block.events->calls.empty());
    test::StepFrames(app, 60);
    EXPECT_EQ(block.events->calls, (Calls{"OnCollapseEnd"}));
    EXPECT_EQ(block.events->frames, (Frames{start + 59})) << "one second after the collapse began";
    EXPECT_TRUE(block.animator->IsInState("collapsed"));
    EXPECT_FLOAT_EQ(block.Child("body")->transform.localPosition.y, -10.0f);
}

TEST_F(GameContractsTest, RecycledBlockComesBackStandingInItsIdleState) {
    GameObject* templ = app.CreateTemplate("block");
    app.CreateObject("body", templ);
    templ->AddComponent<Animator>()->SetControllerText(examples::kBlock, "block");
    templ->AddComponent<EventRecorder>();
    GameObject* path = app.CreateObject("path");
    Pool().CreatePool(templ, 1);

    GameObject* block = Pool().Spawn(templ, path, {3, 0, 0}, kIdentity);
    block->GetComponent<Animator>()->SetTrigger("collapse");
    // 1.2 s runs past the 1 s fall, so the block goes back to the pool collapsed, with its body at
    // -10. Otherwise the checks after the second Spawn would prove nothing.
    test::StepSeconds(app, 1.2);
    ASSERT_EQ(block->GetComponent<EventRecorder>()->calls, (Calls{"OnCollapseEnd"}));
    ASSERT_FLOAT_EQ(block->Find("body")->transform.localPosition.y, -10.0f);
    Pool().Recycle(block);

    GameObject* again = Pool().Spawn(templ, path, {4, 0, 0}, kIdentity);
    // The pool was made with one block, so Spawn must hand back the same object; a new one would
    // be idle anyway and hide a missing reset.
    ASSERT_EQ(again, block);
    test::StepFrames(app, 1);
    EXPECT_TRUE(again->GetComponent<Animator>()->IsInState("idle"));
    EXPECT_FLOAT_EQ(again->Find("body")->transform.localPosition.y, 0.0f);
    again->GetComponent<Animator>()->SetTrigger("collapse");
    test::StepSeconds(app, 1.2);
    EXPECT_EQ(again->GetComponent<EventRecorder>()->calls, (Calls{"OnCollapseEnd", "OnCollapseEnd"}))
        << "a second fall, with the recorder's old calls kept like any field";
}

TEST_F(GameContractsTest, MagmaCyclesHotAndColdAndFreezesWithTheGame) {
    Thing magma = Make(examples::kMagma, {"body"});
    test::StepSeconds(app, 4.5);
    EXPECT_EQ(magma.events->calls, (Calls{"OnHot", "OnCold", "OnHot", "OnCold", "OnHot"}));
    // The heat cycle is 2 s: OnHot at its start and OnCold 1.2 s in, so 72 = 1.2 * 60 and 192 =
    // 120 + 72. The event at time 0 comes in frame 1, the first one stepped. These numbers are
    // absolute, so nothing may be stepped before the 4.5 s run.
    EXPECT_EQ(magma.events->frames, (Frames{1, 72, 120, 192, 240}));
    const Color glow = magma.Child("body")->GetComponent<MeshRenderer>()->color;
    EXPECT_NEAR(glow.r, 1.0f, 1e-4);
    EXPECT_NEAR(glow.g, 0.25f, 0.01f);
    Time::SetTimeScale(0.0f);
    test::StepSeconds(app, 3.0);
    EXPECT_EQ(magma.events->calls.size(), 5u) << "no heat cycle while paused";
    Time::SetTimeScale(1.0f);
    // 4.5 s were played before the freeze; one more second reaches 5.5 s and passes the OnCold due
    // at 5.2 s.
    test::StepSeconds(app, 1.0);
    EXPECT_EQ(magma.events->calls.back(), "OnCold");
}

TEST_F(GameContractsTest, PauseCountdownCountsOnUnscaledTimeWhileTheGameIsFrozen) {
    Thing panel = Make(examples::kPauseCountdown, {"number"});
    Time::SetTimeScale(0.0f);
    test::StepFrames(app, 10);
    panel.animator->SetTrigger("countdown");
    const std::int64_t start = Time::frameCount() + 1;
    test::StepFrames(app, 200);
    EXPECT_EQ(panel.events->calls, (Calls{"OnCount", "OnCount", "OnCount", "OnCountEnd"}));
    // The first count is at clip time 0 and so lands in the starting frame. The others fall on the
    // 60th, 120th and 180th frame, with start as the first, which makes the end start + 179.
    EXPECT_EQ(panel.events->frames, (Frames{start, start + 59, start + 119, start + 179}));
    EXPECT_TRUE(panel.animator->IsInState("hidden"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(GameContractsTest, PauseCountdownStartedAgainBeginsFromThree) {
    Thing panel = Make(examples::kPauseCountdown, {"number"});
    Time::SetTimeScale(0.0f);
    panel.animator->SetTrigger("countdown");
    test::StepSeconds(app, 1.5);
    // By 1.5 s two counts have been called, at 0 s and 1 s. The trigger restarts the clip, which
    // adds three counts and the end, six calls in all; going on from 1.5 s would give only four.
    panel.animator->SetTrigger("countdown");
    test::StepSeconds(app, 3.5);
    EXPECT_EQ(panel.events->calls, (Calls{"OnCount", "OnCount", "OnCount", "OnCount", "OnCount", "OnCountEnd"}));
}

TEST_F(GameContractsTest, FadeInShowsThePanelAndCallsBackOnceWhenFullyShown) {
    Thing panel = Make(examples::kFadePanel, {});
    auto* group = panel.root->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    test::StepFrames(app, 3);
    EXPECT_TRUE(panel.animator->IsInState("hidden"));
    panel.animator->SetTrigger("fadein");
    test::StepFrames(app, 15);
    // Fifteen frames bring the fade halfway. In an even 0.5 s fade one frame changes alpha by
    // about 0.033, so the tolerance covers a single frame either way.
    EXPECT_NEAR(group->alpha, 0.5f, 0.04f);
    test::StepFrames(app, 30);
    EXPECT_EQ(panel.events->calls, (Calls{"OnFadeInEnd"}));
    EXPECT_TRUE(panel.animator->IsInState("shown"));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    panel.animator->SetTrigger("fadeout");
    test::StepFrames(app, 40);
    EXPECT_TRUE(panel.animator->IsInState("hidden"));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(panel.events->calls.size(), 1u);
}

TEST_F(GameContractsTest, StepTriggerHopsAndReturnsToIdleAfterTheClip) {
    Thing champion = Make(examples::kChampion, {"model"});
    GameObject* model = champion.Child("model");
    test::StepFrames(app, 2);
    champion.animator->SetTrigger("step");
    test::StepFrames(app, 8);
    EXPECT_TRUE(champion.animator->IsInState("step"));
    EXPECT_GT(model->transform.localPosition.y, 0.3f);
    test::StepFrames(app, 10);
    EXPECT_TRUE(champion.animator->IsInState("idle"));
    EXPECT_FLOAT_EQ(model->transform.localPosition.y, 0.0f) << "landed";

    // A step queued during a step starts the hop again.
    champion.animator->SetTrigger("step");
    test::StepFrames(app, 10);
    champion.animator->SetTrigger("step");
    test::StepFrames(app, 10);
    EXPECT_TRUE(champion.animator->IsInState("step"));
    // The restarted hop is ten frames old here. Without the restart, 20 frames would have passed
    // since the first trigger, and the checks above found the champion idle after 18.
    EXPECT_NEAR(champion.animator->StateTime(), 10.0f / 60.0f, 1e-3);
}

TEST_F(GameContractsTest, DeadChampionIgnoresStepsUntilTheFlagClears) {
    Thing champion = Make(examples::kChampion, {"model"});
    champion.animator->SetBool("isDead", true);
    test::StepFrames(app, 2);
    EXPECT_TRUE(champion.animator->IsInState("dead"));
    // No transition takes the trigger while the champion is dead, and it stays set through all 30
    // frames instead of lapsing.
    champion.animator->SetTrigger("step");
    test::StepFrames(app, 30);
    EXPECT_TRUE(champion.animator->IsInState("dead"));
    champion.animator->SetBool("isDead", false);
    test::StepFrames(app, 1);
    EXPECT_TRUE(champion.animator->IsInState("step")) << "the waiting step trigger is taken";
}

}  // namespace
}  // namespace tw
