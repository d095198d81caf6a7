/*
 * Works out where a UI object lies on the screen from its anchors, pivot and offsets. NodeOf finds
 * the outermost canvas, NodeBelow recurses up to it and then comes back down, and ChildNode places
 * each object inside its parent's node on the way. Layout groups run during that descent, so
 * asking for a rectangle can change the RectTransforms along the path. UiNode::Screen turns the
 * final node into pixels. No node is cached here: each query walks the chain again.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace tw {

// Moves the bottom-left corner and keeps the top-right one. The old offsetMax is read first
// because it depends on the two fields rewritten here. With pivot 0.5, size 100 and position 0,
// offsetMax is 50; a value of -30 gives size 80 and position 10, and offsetMax is still 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 max = offsetMax();
    sizeDelta = max - value;
    anchoredPosition = value + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 min = offsetMin();
    sizeDelta = value - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

std::optional<UiRect> RectTransform::ScreenRect(glm::vec2 screenSize) const {
    if (!HasOwner()) return std::nullopt;
    return ScreenRectOf(gameObject(), screenSize);
}

std::optional<UiRect> RectTransform::ScreenRect() const { return ScreenRect(CurrentScreenSize()); }

glm::vec2 RectTransform::rectSize() const {
    if (HasOwner())
        if (const std::optional<UiNode> node = NodeOf(gameObject(), CurrentScreenSize())) return node->size;
    // Without a canvas there is no parent rectangle to resolve the anchors against, so this is the
    // true size only when the anchors meet in a point.
    return sizeDelta;
}

void RectTransform::VisitFields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

UiRect UiNode::Screen() const {
    const glm::vec2 a = origin + scale * min;
    const glm::vec2 b = origin + scale * (min + size);
    // A negative scale swaps the two corners, so they are sorted to keep width and height from
    // turning negative.
    const glm::vec2 lo = glm::min(a, b);
    const glm::vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiNode ChildNode(const UiNode& parent, const GameObject& child) {
    return ChildNode(parent, child, child.GetComponent<RectTransform>());
}

UiNode ChildNode(const UiNode& parent, const GameObject& child, const RectTransform* rt) {
    // These defaults make an object without a RectTransform cover its parent exactly.
    glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, position{0.0f}, sizeDelta{0.0f};
    if (rt) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        position = rt->anchoredPosition;
        sizeDelta = rt->sizeDelta;
    }
    const glm::vec2 low = parent.min + anchorMin * parent.size;
    const glm::vec2 high = parent.min + anchorMax * parent.size;
    const glm::vec2 size = (high - low) + sizeDelta;
    // Across, a parent with min -100 and size 200, anchors 0 and 1, sizeDelta -20, pivot 0.5 and
    // position 5 give size 180 and the pivot at 5, so the child spans -85 to 95 in the parent's
    // coordinates.
    const glm::vec2 pivotInParent = low + (high - low) * pivot + position;

    UiNode node;
    node.origin = parent.origin + parent.scale * pivotInParent;
    // Scale multiplies down the chain but never enters size, which stays in unscaled canvas units.
    node.scale = parent.scale * glm::vec2(child.transform.localScale);
    node.min = -pivot * size;
    node.size = size;
    return node;
}

Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

namespace {

// The node of `object`, below the root canvas object `root`: each parent on the way down is
// arranged first, as a walk from the canvas would.
UiNode NodeBelow(const GameObject& object, const GameObject& root, glm::vec2 screenSize) {
    if (&object == &root) return root.GetComponent<Canvas>()->RootNode(screenSize);
    // The parent cannot be null: NodeOf picks root from the object's own ancestors, so the
    // recursion meets it before running out of parents.
    const GameObject& parent = *object.parent();
    const UiNode parentNode = NodeBelow(parent, root, screenSize);
    // Must come before ChildNode, which reads the anchors and offsets that the parent's layout
    // group may rewrite here.
    ArrangeChildrenOf(parent, parentNode.size);
    return ChildNode(parentNode, object);
}

}  // namespace

std::optional<UiNode> NodeOf(const GameObject& object, glm::vec2 screenSize) {
    const GameObject* rootObject = nullptr;  // the outermost canvas above the object
    for (const GameObject* o = &object; o; o = o->parent())
        if (o->GetComponent<Canvas>()) rootObject = o;
    if (!rootObject) return std::nullopt;
    return NodeBelow(object, *rootObject, screenSize);
}

std::optional<UiRect> ScreenRectOf(const GameObject& object, glm::vec2 screenSize) {
    if (const std::optional<UiNode> node = NodeOf(object, screenSize)) return node->Screen();
    return std::nullopt;
}

std::optional<UiRect> ScreenRectOf(const GameObject& object) { return ScreenRectOf(object, CurrentScreenSize()); }

glm::vec2 CurrentScreenSize() {
    if (App* app = App::TryCurrent())
        return {static_cast<float>(app->input().screenWidth()), static_cast<float>(app->input().screenHeight())};
    return {790.0f, 1136.0f};
}

}  // namespace tw
