#pragma once
// Small builders for UI tests: an app with an event system and a canvas, and objects with
// a rectangle placed by anchors, size and position.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/Frames.h"

namespace tw::test {

// A rectangle of `size` whose centre sits at `position` from the parent's anchor point.
inline RectTransform* Rect(GameObject* o, glm::vec2 size, glm::vec2 position = {0, 0},
                           glm::vec2 anchor = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return rt;
}

inline void ExpectRect(const std::optional<UiRect>& actual, UiRect expected, float tolerance = 0.01f) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x, expected.x, tolerance);
    EXPECT_NEAR(actual->y, expected.y, tolerance);
    EXPECT_NEAR(actual->width, expected.width, tolerance);
    EXPECT_NEAR(actual->height, expected.height, tolerance);
}

class UiTest : public ::testing::Test {
public:
    UiTest() {
        EventSystem::Ensure();
        canvasObject = app.CreateObject("canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        scaler = canvasObject->AddComponent<CanvasScaler>();
    }

    // A child of `parent` (the canvas when null) with a rectangle and a plain image.
    GameObject* Box(const std::string& name, glm::vec2 size, glm::vec2 position = {0, 0},
                    GameObject* parent = nullptr) {
        GameObject* o = app.CreateObject(name, parent ? parent : canvasObject);
        Rect(o, size, position);
        o->AddComponent<Image>();
        return o;
    }

    void Down(glm::vec2 p) {
        app.input().QueuePointerDown(p);
        StepFrames(app, 1);
    }
    void Move(glm::vec2 p) {
        app.input().QueuePointerMove(p);
        StepFrames(app, 1);
    }
    void Up(glm::vec2 p) {
        app.input().QueuePointerUp(p);
        StepFrames(app, 1);
    }
    void Tap(glm::vec2 p) {
        Down(p);
        Up(p);
    }

    App app;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
};

}  // namespace tw::test
