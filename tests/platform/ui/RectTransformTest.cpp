/*
 * Checks how anchors, pivots, offsets and local scale turn into pixel rectangles on screens of
 * different shapes. Each test builds objects under the fixture's canvas, may change the scaler,
 * then asks for a rectangle at a given screen size, so one tree can be measured on several
 * screens. The expected numbers come from a 790 by 1136 reference, with y growing upwards from the
 * bottom edge. The canvas scale is worked out first, and sizes and positions in canvas units are
 * multiplied by it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

using test::ExpectRect;
using test::Rect;

class RectTransformTest : public test::UiTest {};

struct WindowCase {
    glm::vec2 screen;
    float scale;  // pixels per canvas unit with the phone reference, matching the width
};

// One layout of the kinds panels use (a bar across the top, a corner button, a child
// centred in the bar), on a phone-sized and a taller, denser phone screen.
TEST_F(RectTransformTest, AnchorsAndPivotsFollowTheScaledCanvas) {
    // Rect sets both anchors to the top-left corner; moving anchorMax to {1, 1} then stretches the
    // bar. With a sizeDelta.x of 0 its width is the parent's, and the pivot at y 1 hangs its 180
    // units down from the top edge.
    GameObject* bar = app.CreateObject("bar", canvasObject);
    auto* barRect = Rect(bar, {0, 180}, {0, 0}, {0, 1}, {0.5f, 1});
    barRect->anchorMax = {1, 1};
    GameObject* corner = app.CreateObject("corner", canvasObject);
    // The pivot is the bottom-right corner, so the offset {-20, 30} places that corner. The left
    // edge is then 20 + 100 = 120 units from the right side of the screen.
    Rect(corner, {100, 50}, {-20, 30}, {1, 0}, {1, 0});
    GameObject* badge = app.CreateObject("badge", bar);
    // Pivot {0, 0} puts the badge's bottom-left corner, not its middle, on the bar's centre, which
    // lies 90 units below the top.
    Rect(badge, {60, 60}, {0, 0}, {0.5f, 0.5f}, {0, 0});

    for (const WindowCase& c : {WindowCase{{790, 1136}, 1.0f}, WindowCase{{1080, 1920}, 1080.0f / 790.0f}}) {
        SCOPED_TRACE(c.screen.x);
        const float s = c.scale, w = c.screen.x, h = c.screen.y;
        ExpectRect(barRect->ScreenRect(c.screen), {0, h - 180 * s, w, 180 * s});
        ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(c.screen),
                   {w - 120 * s, 30 * s, 100 * s, 50 * s});
        ExpectRect(badge->GetComponent<RectTransform>()->ScreenRect(c.screen), {w / 2, h - 90 * s, 60 * s, 60 * s});
    }
}

// Also pins the rounding: (1280 - 501) / 2 is 389.5 and the column starts at 389. The scale comes
// from the rounded width, 501 / 790, so contents fit the column exactly.
TEST_F(RectTransformTest, WideWindowKeepsAPortraitColumnUnlessAskedNotTo) {
    GameObject* panel = app.CreateObject("panel", canvasObject);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->Stretch();
    const glm::vec2 landscape{1280, 720};

    // 720 * 790 / 1136 = 500.7 pixels wide, centred on whole pixels.
    ExpectRect(rt->ScreenRect(landscape), {389, 0, 501, 720});
    EXPECT_TRUE(canvas->Layout(landscape).pillarboxed);
    EXPECT_NEAR(canvas->Layout(landscape).scaleFactor, 501.0f / 790.0f, 1e-4f);

    // A phone taller than the reference uses the whole screen.
    EXPECT_FALSE(canvas->Layout({1080, 1920}).pillarboxed);

    // Without the column the full width counts, so the scale rises from about 0.634 to 1280 / 790
    // = 1.62.
    scaler->keepReferenceAspect = false;
    ExpectRect(rt->ScreenRect(landscape), {0, 0, 1280, 720});
    EXPECT_NEAR(canvas->Layout(landscape).scaleFactor, 1280.0f / 790.0f, 1e-4f);
}

TEST_F(RectTransformTest, ScaleFactorByMatchModeAndMultiplier) {
    scaler->keepReferenceAspect = false;
    struct Case {
        ScreenMatchMode mode;
        float match, multiplier, expected;
    };
    // A screen twice as wide as the reference and exactly as tall.
    const glm::vec2 screen{1580, 1136};
    // The width ratio is 1580 / 790 = 2 and the height ratio 1136 / 1136 = 1. A match of 0.5
    // blends them geometrically, giving 1.414 and not 1.5. Expand takes the smaller ratio and
    // shrink the larger. The multiplier applies on top of the result, 1 * 1.5.
    for (const Case& c : {Case{ScreenMatchMode::matchWidthOrHeight, 0.0f, 1.0f, 2.0f},
                          Case{ScreenMatchMode::matchWidthOrHeight, 1.0f, 1.0f, 1.0f},
                          Case{ScreenMatchMode::matchWidthOrHeight, 0.5f, 1.0f, std::sqrt(2.0f)},
                          Case{ScreenMatchMode::matchWidthOrHeight, 1.0f, 1.5f, 1.5f},
                          Case{ScreenMatchMode::expand, 0.0f, 1.0f, 1.0f},
                          Case{ScreenMatchMode::shrink, 0.0f, 1.0f, 2.0f}}) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        scaler->scaleMultiplier = c.multiplier;
        EXPECT_NEAR(canvas->Layout(screen).scaleFactor, c.expected, 1e-4f)
            << static_cast<int>(c.mode) << " match " << c.match << " x" << c.multiplier;
    }
}

TEST_F(RectTransformTest, ReferenceWidthOfTheUiSizeSettingChangesTheUnits) {
    // The larger UI sizes widen the reference: the same 790-pixel screen then holds more units.
    GameObject* wide = app.CreateObject("wide", canvasObject);
    auto* rt = Rect(wide, {963, 100});
    scaler->referenceResolution = {963, 1136};
    scaler->keepReferenceAspect = false;
    // The scale is 790 / 963 = 0.82, so 963 units fill the width exactly and 100 units become
    // about 82 pixels, centred on y 568.
    ExpectRect(rt->ScreenRect({790, 1136}), {0, 568 - 50 * 790.0f / 963.0f, 790, 100 * 790.0f / 963.0f});
}

TEST_F(RectTransformTest, LocalScaleShrinksTowardsThePivotAndCarriesChildren) {
    GameObject* box = app.CreateObject("box", canvasObject);
    Rect(box, {200, 100}, {0, 0}, {0.5f, 0.5f}, {0, 0});  // bottom-left corner at the centre
    GameObject* tag = app.CreateObject("tag", box);
    auto* tagRect = Rect(tag, {20, 20}, {0, 0}, {1, 1}, {1, 1});  // in the top-right corner
    // The box keeps its bottom-left corner at (395, 568). Its top-right corner moves from (595,
    // 668) to (495, 618), and the tag, halved to 10 pixels, ends there and so starts at (485,
    // 608).
    box->transform.localScale = {0.5f, 0.5f, 1.0f};

    ExpectRect(box->GetComponent<RectTransform>()->ScreenRect({790, 1136}), {395, 568, 100, 50});
    ExpectRect(tagRect->ScreenRect({790, 1136}), {485, 608, 10, 10});
}

TEST_F(RectTransformTest, OffsetsInsetAStretchedRectangleAndPlainObjectsFillTheirParent) {
    GameObject* panel = app.CreateObject("panel", canvasObject);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->Stretch();
    // The offsets move the corners inwards from the parent's edges: 790 - 16 - 16 = 758 wide and
    // 1136 - 24 - 40 = 1072 high.
    rt->SetOffsetMin({16, 24});
    rt->SetOffsetMax({-16, -40});
    ExpectRect(rt->ScreenRect({790, 1136}), {16, 24, 758, 1072});

    GameObject* plain = app.CreateObject("plain", panel);  // no RectTransform
    ExpectRect(ScreenRectOf(*plain, {790, 1136}), {16, 24, 758, 1072});
    // A stretched child below the plain object still gets the panel's rectangle, so an object
    // without a RectTransform must not break the chain of parents.
    GameObject* inner = app.CreateObject("inner", plain);
    auto* innerRect = inner->AddComponent<RectTransform>();
    innerRect->Stretch();
    ExpectRect(innerRect->ScreenRect({790, 1136}), {16, 24, 758, 1072});
}

// The result is an optional that must be empty here, while rectSize still answers from the
// object's own size.
TEST_F(RectTransformTest, NothingOutsideACanvasHasAScreenRectangle) {
    GameObject* loose = app.CreateObject("loose");
    auto* rt = Rect(loose, {10, 10});
    EXPECT_FALSE(rt->ScreenRect({790, 1136}).has_value());
    EXPECT_EQ(rt->rectSize(), glm::vec2(10, 10));
}

}  // namespace
}  // namespace tw
