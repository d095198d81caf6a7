/*
 * Moves a scroll view's content with the pointer and keeps it in place against the viewport. A
 * drag is added to anchoredPosition first, and Clamp then measures the moved content and corrects
 * it. Both work in screen pixels and divide by the scale of the content's parent at the end,
 * because anchoredPosition counts in that parent's units. When content, parent or a usable scale
 * is missing, the position stays as it was.
 */
#include "platform/ui/ScrollRect.h"

#include <optional>

#include "platform/scene/GameObject.h"

namespace tw {

namespace {

// Pixels per unit of the content's anchoredPosition (its parent's scale).
std::optional<glm::vec2> ParentScale(const RectTransform& content, glm::vec2 screen) {
    const GameObject* parent = content.gameObject().parent();
    if (!parent) return std::nullopt;
    const std::optional<UiNode> node = NodeOf(*parent, screen);
    // Callers divide by this scale, so a zero on either axis counts as no scale.
    if (!node || node->scale.x == 0.0f || node->scale.y == 0.0f) return std::nullopt;
    return node->scale;
}

}  // namespace

void ScrollRect::DragBy(glm::vec2 screenDelta, glm::vec2 screenSize) {
    RectTransform* c = content.Get();
    if (!c) return;
    const std::optional<glm::vec2> scale = ParentScale(*c, screenSize);
    if (!scale) return;
    if (!horizontal) screenDelta.x = 0.0f;
    if (!vertical) screenDelta.y = 0.0f;
    c->anchoredPosition += screenDelta / *scale;
    Clamp(screenSize);
}

void ScrollRect::Clamp(glm::vec2 screenSize) {
    RectTransform* c = content.Get();
    if (!c || !HasOwner()) return;
    const std::optional<glm::vec2> scale = ParentScale(*c, screenSize);
    const std::optional<UiRect> box = c->ScreenRect(screenSize);
    const std::optional<UiNode> view = NodeOf(viewport ? viewport->gameObject() : gameObject(), screenSize);
    if (!scale || !box || !view) return;
    const UiRect v = view->Screen();
    const float cMin[2] = {box->x, box->y}, cSize[2] = {box->width, box->height};
    const float vMin[2] = {v.x, v.y}, vSize[2] = {v.width, v.height};
    const bool enabledAxis[2] = {horizontal, vertical};
    glm::vec2 shift{0.0f};
    for (int a = 0; a < 2; ++a) {
        if (!enabledAxis[a]) continue;
        const float lo = cMin[a], hi = cMin[a] + cSize[a];
        const float vLo = vMin[a], vHi = vMin[a] + vSize[a];
        // Larger content may leave no gap at either edge: in a view of 0..100, content at 20..220
        // shifts by -20 and content at -150..50 by +50.
        if (cSize[a] > vSize[a]) {
            if (lo > vLo) shift[a] = vLo - lo;
            else if (hi < vHi) shift[a] = vHi - hi;
        } else {
            // Shorter than the view: rests at the left, or at the top.
            shift[a] = a == 0 ? vLo - lo : vHi - hi;
        }
    }
    c->anchoredPosition += shift / *scale;
}

void ScrollRect::VisitFields(FieldVisitor& v) {
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
}

}  // namespace tw
