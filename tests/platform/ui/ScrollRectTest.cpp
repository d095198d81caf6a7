#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

using test::ExpectRect;
using test::Rect;

class ScrollRectTest : public test::UiTest {
protected:
    void SetUp() override {
        // A 400x400 view at the screen centre over a 400x1000 list that starts at its top.
        view = Box("view", {400, 400});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        GameObject* list = app.CreateObject("list", view);
        scroll->content = Rect(list, {400, 1000}, {0, 0}, {0.5f, 1}, {0.5f, 1});
        auto* b = Box("item", {300, 100}, {0, -50}, list)->AddComponent<Button>();
        auto* itemRect = b->gameObject().GetComponent<RectTransform>();
        itemRect->anchorMin = itemRect->anchorMax = {0.5f, 1};
        b->onClick.AddListener([this] { ++clicks; });
        button = b;
    }

    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentWithinTheViewAndCancelsTheClick) {
    const glm::vec2 onItem{395, 718};  // the item spans y 668..768
    Down(onItem);
    EXPECT_TRUE(button->isPressed());
    Move(onItem + glm::vec2(3, 4));  // a small wobble is still a tap
    EXPECT_TRUE(button->isPressed());
    Move(onItem + glm::vec2(30, 200));
    EXPECT_FALSE(button->isPressed());
    ExpectRect(scroll->content->ScreenRect(), {195, -232 + 200, 400, 1000});  // only vertical movement
    Move(onItem + glm::vec2(0, 2000));  // no further than the list's end
    ExpectRect(scroll->content->ScreenRect(), {195, 368, 400, 1000});
    Up(onItem + glm::vec2(0, 2000));
    EXPECT_EQ(clicks, 0);

    Down({395, 700});
    Move({395, -3000});  // back past the top
    Up({395, -3000});
    ExpectRect(scroll->content->ScreenRect(), {195, -232, 400, 1000});
}

TEST_F(ScrollRectTest, MaskedOutItemsTakeNoPointerAndCannotBePressed) {
    // Move the list so the item sits above the view.
    scroll->DragBy({0, 300}, {790, 1136});
    EXPECT_FALSE(button->CanPress());
    Down({395, 1000});
    Up({395, 1000});
    EXPECT_EQ(clicks, 0);
    scroll->DragBy({0, -300}, {790, 1136});
    EXPECT_TRUE(button->CanPress());
}

}  // namespace
}  // namespace tw
