/*
 * Decides whether a widget can be worked, from its own switches, the canvas groups above it and
 * what remains visible of its rectangle. CanPress starts with IsInteractable, which also
 * establishes that there is an owner before gameObject() is used for the rest.
 */
#include "platform/ui/Selectable.h"

#include <optional>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiWalk.h"

namespace tw {

bool Selectable::IsInteractable() const {
    if (!HasOwner() || !IsAlive() || !isActiveAndEnabled() || !interactable) return false;
    return GroupStateOf(gameObject()).interactable;
}

bool Selectable::CanPress(glm::vec2 screenSize) const {
    if (!IsInteractable() || !gameObject().IsLive()) return false;
    const GroupState group = GroupStateOf(gameObject());
    if (group.alpha <= 0.0f || !group.blocksRaycasts) return false;
    const Canvas* canvas = RootCanvasOf(gameObject());
    if (!canvas || !canvas->enabled()) return false;

    const std::optional<UiNode> node = NodeOf(gameObject(), screenSize);
    if (!node) return false;
    std::optional<UiRect> visible = Intersect(node->Screen(), canvas->Layout(screenSize).area);
    // Each enabled mask above cuts the rectangle down further, and the walk ends once nothing is
    // left. It starts at the parent, so a mask on the widget itself does not count.
    for (const GameObject* o = gameObject().parent(); o && visible; o = o->parent()) {
        const RectMask2D* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        if (const std::optional<UiNode> maskNode = NodeOf(*o, screenSize)) visible = Intersect(*visible, maskNode->Screen());
    }
    return visible.has_value();
}

bool Selectable::CanPress() const { return CanPress(CurrentScreenSize()); }

void Selectable::VisitSelectableFields(FieldVisitor& v) { v.Field("interactable", interactable); }

}  // namespace tw
