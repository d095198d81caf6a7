/*
 * Drives a slider by pointer and by code, and checks its value, its notifications and the
 * placement of its fill and handle. A pointer position becomes a fraction of the track, then a
 * value in the range, rounded if whole numbers are asked for. A listener added in SetUp records
 * the values reported, so the tests can tell a real change from a repeated one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Slider.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

using test::Rect;

class SliderTest : public test::UiTest {
protected:
    void SetUp() override {
        // A 400-unit track centred on the screen: x from 195 to 595.
        GameObject* track = Box("track", {400, 40}, {0, 0});
        slider = track->AddComponent<Slider>();
        GameObject* fill = app.CreateObject("fill", track);
        slider->fillRect = fill->AddComponent<RectTransform>();
        GameObject* handle = app.CreateObject("handle", track);
        slider->handleRect = Rect(handle, {30, 50});
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }

    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, DraggingFollowsThePointerAndClampsAtTheEnds) {
    slider->minValue = 0;
    slider->maxValue = 10;
    // (295 - 195) / 400 = 0.25 of the range 0..10 gives 2.5.
    Down({295, 568});  // a quarter along
    EXPECT_FLOAT_EQ(slider->value, 2.5f);
    Move({495, 568});
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
    Move({900, 700});  // past the end, off the track
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    Up({900, 700});
    Move({195, 568});  // released: no more dragging
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    // Releasing at the value already reached adds no entry, nor does the move after the release.
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10.0f}));
}

TEST_F(SliderTest, WholeNumbersRoundAndOnlyRealChangesNotify) {
    slider->minValue = 1;
    slider->maxValue = 5;
    slider->wholeNumbers = true;
    Down({195 + 400 * 0.3f, 568});  // 1 + 4 * 0.3 = 2.2
    EXPECT_FLOAT_EQ(slider->value, 2.0f);
    Move({195 + 400 * 0.35f, 568});  // 2.4: still 2
    Move({195 + 400 * 0.4f, 568});   // 2.6: 3
    Up({195 + 400 * 0.4f, 568});
    EXPECT_EQ(changes, (std::vector<float>{2.0f, 3.0f}));

    struct Case {
        float set, expected;
    };
    // Values are clamped as well as rounded. A half goes up: 4.5 becomes 5, where rounding to even
    // would give 4.
    for (const Case& c : {Case{4.5f, 5.0f}, Case{-3.0f, 1.0f}, Case{99.0f, 5.0f}, Case{3.49f, 3.0f}}) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value, c.expected) << c.set;
    }
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    slider->SetValue(0.25f);
    EXPECT_EQ(slider->fillRect->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(slider->fillRect->anchorMax, glm::vec2(0.25f, 1));
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMax.x, 0.25f);
    // The handle's centre is a quarter along, at 195 + 100 = 295. Its height is the track's 40
    // plus its own 50, which makes 90.
    test::ExpectRect(slider->handleRect->ScreenRect({790, 1136}), {295 - 15, 568 - 45, 30, 90});

    slider->direction = SliderDirection::rightToLeft;
    // From right to left the same 0.25 fills 0.75..1. This path must not reach the listener, so
    // only the first SetValue is recorded below.
    slider->SetValueWithoutNotify(0.25f);
    slider->UpdateVisuals();
    EXPECT_EQ(slider->fillRect->anchorMin, glm::vec2(0.75f, 0));
    EXPECT_EQ(slider->fillRect->anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(changes, std::vector<float>{0.25f});
}

TEST_F(SliderTest, ALockedSliderIgnoresThePointer) {
    slider->interactable = false;
    Down({495, 568});
    Move({595, 568});
    Up({595, 568});
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ReversedRangeAndEmptyRangeStayWithinBounds) {
    slider->minValue = 10;
    slider->maxValue = 0;  // authored backwards: still a range 0..10
    slider->SetValue(12);
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    // With both ends at 3 the normalized value would be 0 / 0, so 0 is required instead.
    slider->minValue = slider->maxValue = 3;
    slider->SetValue(7);
    EXPECT_FLOAT_EQ(slider->value, 3.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);
}

}  // namespace
}  // namespace tw
