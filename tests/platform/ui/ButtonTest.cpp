/*
 * Checks when a button accepts a press, through both CanPress and Click, with a listener counting
 * the clicks that get through. The fixture puts one button inside a panel that carries a
 * CanvasGroup, so a test can spoil the button itself, its parent, the group or the canvas. One
 * parameterized test runs through the ways to be refused, each starting from a fresh, pressable
 * button and changing a single thing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

class ButtonTest : public test::UiTest {
public:
    void SetUp() override {
        panel = Box("panel", {600, 800}, {0, 0});
        group = panel->AddComponent<CanvasGroup>();
        button = Box("button", {200, 100}, {0, 0}, panel)->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }

    // Public because the PressCase lambdas reach these from outside the class.
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// The name becomes part of the generated test's name, so it must be unique and hold only letters,
// digits or underscores.
struct PressCase {
    const char* name;
    std::function<void(ButtonTest&)> change;
};

TEST_F(ButtonTest, CanPressOnlyWhatThePlayerCouldPress) {
    EXPECT_TRUE(button->CanPress());
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
}

class ButtonRefusalTest : public ButtonTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonRefusalTest, RefusedClickDoesNothing) {
    GetParam().change(*this);
    EXPECT_FALSE(button->CanPress());
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ButtonRefusalTest,
    ::testing::Values(
        PressCase{"inactive", [](ButtonTest& fx) { fx.button->gameObject().SetActive(false); }},
        PressCase{"parentInactive", [](ButtonTest& fx) { fx.panel->SetActive(false); }},
        PressCase{"disabled", [](ButtonTest& fx) { fx.button->SetEnabled(false); }},
        PressCase{"notInteractable", [](ButtonTest& fx) { fx.button->interactable = false; }},
        PressCase{"groupLocked", [](ButtonTest& fx) { fx.group->interactable = false; }},
        PressCase{"groupFadedOut", [](ButtonTest& fx) { fx.group->alpha = 0.0f; }},
        PressCase{"groupLetsThrough", [](ButtonTest& fx) { fx.group->blocksRaycasts = false; }},
        PressCase{"canvasDisabled", [](ButtonTest& fx) { fx.canvas->SetEnabled(false); }},
        PressCase{"slidOffScreen",
                  [](ButtonTest& fx) { fx.panel->GetComponent<RectTransform>()->anchoredPosition = {1200, 0}; }},
        PressCase{"scaledToNothing", [](ButtonTest& fx) { fx.panel->transform.localScale = {0, 0, 1}; }},
        PressCase{"notUnderACanvas", [](ButtonTest& fx) { fx.panel->SetParent(nullptr); }}),
    [](const ::testing::TestParamInfo<PressCase>& p) { return std::string(p.param.name); });

// At offset 380 the button spans x 675 to 875, so 115 of its 200 pixels lie left of the 790 edge.
TEST_F(ButtonTest, StillPressableWhilePartlyOnScreenOrHalfFaded) {
    panel->GetComponent<RectTransform>()->anchoredPosition = {380, 0};  // button's left part still shows
    group->alpha = 0.4f;
    EXPECT_TRUE(button->CanPress());
}

// The copy's click succeeds while the count stays 0, which shows that the original's listener was
// not carried over.
TEST_F(ButtonTest, InstantiatedButtonsStartWithoutTheOriginalsListeners) {
    GameObject* copy = app.Instantiate(button->gameObject(), panel);
    auto* copied = copy->GetComponent<Button>();
    EXPECT_EQ(copied->onClick.listenerCount(), 0u);
    EXPECT_TRUE(copied->Click());
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace tw
