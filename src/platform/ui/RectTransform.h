#pragma once
// The rectangle of a UI object inside its parent's rectangle:
//   - anchorMin/anchorMax pick a point or an area of the parent's rectangle, as fractions
//     (0,0 the parent's bottom left, 1,1 its top right);
//   - sizeDelta is added to the anchored area's size (with a point anchor it is the size);
//   - anchoredPosition moves the pivot away from where the anchors put it;
//   - pivot is the point of the object's own rectangle (as fractions) that is placed there,
//     and the point that scaling shrinks towards.
// Units are canvas units; the canvas scaler turns them into pixels. The object's Transform
// localScale scales its rectangle and everything under it about the pivot (the press squash
// of buttons uses it); rotation and localPosition of UI objects are not used.
// A UI object without a RectTransform fills its parent's rectangle.
#include <optional>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class Canvas;
class GameObject;

class RectTransform : public ComponentT<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Edges relative to the anchors: offsetMin is the bottom-left corner's distance from
    // the anchorMin point, offsetMax the top-right corner's from the anchorMax point.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Fills the parent's rectangle exactly.
    void Stretch();

    // The rectangle in screen pixels for a screen of this size (origin bottom left); none
    // when the object is not under a canvas.
    std::optional<UiRect> ScreenRect(glm::vec2 screenSize) const;
    // The same on the running app's screen.
    std::optional<UiRect> ScreenRect() const;
    // Width and height in canvas units (before any scaling), on the running app's screen.
    glm::vec2 rectSize() const;

    void VisitFields(FieldVisitor& v) override;
};

// Where one UI object sits on the screen: local coordinates are canvas units relative to
// the object's pivot, and screen = origin + scale * local.
struct UiNode {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 min{0.0f};   // the rectangle's bottom-left corner, local
    glm::vec2 size{0.0f};  // the rectangle's size, canvas units

    UiRect Screen() const;
};

// The node of a child inside its parent's node.
UiNode ChildNode(const UiNode& parent, const GameObject& child);
// The same with the child's RectTransform (or null) already found.
UiNode ChildNode(const UiNode& parent, const GameObject& child, const RectTransform* rect);

// The node of any UI object on a screen of this size, through its root canvas, with the
// layout groups on the way arranged first; none when it is not under a canvas.
std::optional<UiNode> NodeOf(const GameObject& object, glm::vec2 screenSize);

// The rectangle of any UI object in screen pixels (none when not under a canvas); the
// running app's screen when no size is given.
std::optional<UiRect> ScreenRectOf(const GameObject& object, glm::vec2 screenSize);
std::optional<UiRect> ScreenRectOf(const GameObject& object);

// The outermost canvas above the object (or on it), enabled or not; null when none.
Canvas* RootCanvasOf(const GameObject& object);

// The running app's screen size in pixels (as the backend or the headless host set it).
glm::vec2 CurrentScreenSize();

}  // namespace tw
