// The trigger recorder names an animator by the widget field of the first holder in scene
// order, and follows holders that join and leave after it has started recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/runner/WidgetAccess.h"

namespace tw {
namespace {

class LampPanel : public ComponentT<LampPanel> {
public:
    Ref<Animator> anim_lamp;
    void VisitFields(FieldVisitor& v) override { v.Field("anim_lamp", anim_lamp); }
};

class LampMenu : public ComponentT<LampMenu> {
public:
    std::vector<Ref<Animator>> anim_lamps;
    void VisitFields(FieldVisitor& v) override { v.List("anim_lamps", anim_lamps); }
};

struct Recorded {
    App app;
    std::vector<std::string> entries;
    Animator* lamp = nullptr;
    Recorded() {
        SetTriggerRecorder(app, [this](const std::string& entry) { entries.push_back(entry); });
        lamp = app.CreateObject("lamp")->AddComponent<Animator>();
    }
    ~Recorded() { SetTriggerRecorder(app, nullptr); }
    std::string Fire() {
        lamp->SetTrigger("glow");
        return entries.empty() ? std::string() : entries.back();
    }
};

TEST(TriggerRecorder, FollowsHoldersThatJoinAndLeaveWhileRecording) {
    Recorded r;
    GameObject* front = r.app.CreateObject("front");  // first in the scene, holds nothing yet
    EXPECT_EQ(r.Fire(), "lamp:glow");

    GameObject* back = r.app.CreateObject("back");
    back->AddComponent<LampMenu>()->anim_lamps = {Ref<Animator>(), Ref<Animator>(r.lamp)};
    EXPECT_EQ(r.Fire(), "LampMenu.anim_lamps[1]:glow");

    // Joins later than the menu but hangs before it in the scene: it names the lamp now.
    GameObject* child = r.app.CreateObject("child", front);
    child->AddComponent<LampPanel>()->anim_lamp = r.lamp;
    EXPECT_EQ(r.Fire(), "LampPanel.anim_lamp:glow");

    r.app.DestroyImmediate(child);
    EXPECT_EQ(r.Fire(), "LampMenu.anim_lamps[1]:glow");
    r.app.DestroyImmediate(back);
    EXPECT_EQ(r.Fire(), "lamp:glow");
}

// An ancestor's holder comes before its children's, and on one object the earlier
// component wins, whatever the order they joined in.
TEST(TriggerRecorder, FirstHolderInSceneOrderWinsWhateverTheOrderTheyJoin) {
    Recorded r;
    GameObject* parent = r.app.CreateObject("parent");
    GameObject* child = r.app.CreateObject("child", parent);
    EXPECT_EQ(r.Fire(), "lamp:glow");

    child->AddComponent<LampPanel>()->anim_lamp = r.lamp;
    EXPECT_EQ(r.Fire(), "LampPanel.anim_lamp:glow");
    parent->AddComponent<LampMenu>()->anim_lamps = {Ref<Animator>(r.lamp)};
    EXPECT_EQ(r.Fire(), "LampMenu.anim_lamps[0]:glow");
    parent->AddComponent<LampPanel>()->anim_lamp = r.lamp;
    EXPECT_EQ(r.Fire(), "LampMenu.anim_lamps[0]:glow");

    r.app.DestroyImmediate(parent);
    EXPECT_EQ(r.Fire(), "lamp:glow");
}

// A holder that has not woken (its object inactive) still names the animator it holds.
TEST(TriggerRecorder, AHolderOnAnInactiveObjectCounts) {
    Recorded r;
    GameObject* hidden = r.app.CreateObject("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<LampPanel>()->anim_lamp = r.lamp;
    EXPECT_EQ(r.Fire(), "LampPanel.anim_lamp:glow");
}

// A holder whose animator is gone no longer names anything, and the recorder stops when removed.
TEST(TriggerRecorder, ForgetsADestroyedAnimatorAndStopsWhenRemoved) {
    Recorded r;
    r.app.CreateObject("panel")->AddComponent<LampPanel>()->anim_lamp = r.lamp;
    EXPECT_EQ(r.Fire(), "LampPanel.anim_lamp:glow");
    r.app.DestroyImmediate(&r.lamp->gameObject());
    r.lamp = r.app.CreateObject("other")->AddComponent<Animator>();
    EXPECT_EQ(r.Fire(), "other:glow");

    SetTriggerRecorder(r.app, nullptr);
    r.entries.clear();
    r.lamp->SetTrigger("glow");
    EXPECT_TRUE(r.entries.empty());
}

}  // namespace
}  // namespace tw
