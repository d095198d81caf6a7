#pragma once
// A scroll view: dragging on it (or on anything below it) moves its content, kept within
// the viewport. A drag that starts on a button cancels that button's click.
#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace tw {

class ScrollRect : public ComponentT<ScrollRect> {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll view's own rectangle
    bool horizontal = false;
    bool vertical = true;

    // Moves the content by a pointer movement in screen pixels.
    void DragBy(glm::vec2 screenDelta, glm::vec2 screenSize);
    // Keeps the content covering the viewport where it is larger, else at its top-left.
    void Clamp(glm::vec2 screenSize);

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
