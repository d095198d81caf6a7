#pragma once
// Widgets the player works: the common part of buttons, sliders and input fields, and the
// interface through which any component takes pointer events.
#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

namespace tw {

struct PointerEventData {
    glm::vec2 position{0.0f};  // screen pixels, origin bottom left
};

// Implemented by components that want the pointer on their object (or on a graphic below
// it that no nearer widget claims), e.g. the HUD's step and jump buttons, which act on the
// press rather than the release. Called whether or not a button on the object is interactable.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Released over the object it went down on.
    virtual void OnPointerClick(const PointerEventData&) {}
};

class Selectable : public Component {
public:
    bool interactable = true;

    // Interactable here and in every canvas group above, on an active object, enabled.
    // Visibility is not considered.
    bool IsInteractable() const;

    // Whether the player could work the widget now:
    //   - it is enabled, on a live object that is active in the hierarchy, under an enabled
    //     canvas;
    //   - it is interactable, and so is every canvas group above it;
    //   - it is visible: the groups' combined alpha is above 0 and they do not let the
    //     pointer through (blocksRaycasts);
    //   - its rectangle has an area and overlaps the canvas's part of the screen and every
    //     mask above it (a panel slid off the screen by its animation hides its buttons).
    // Whether another widget covers it is not considered.
    bool CanPress(glm::vec2 screenSize) const;
    bool CanPress() const;  // on the running app's screen

protected:
    void VisitSelectableFields(FieldVisitor& v);
};

}  // namespace tw
