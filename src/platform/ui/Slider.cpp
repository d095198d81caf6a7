/*
 * Keeps a slider's value in range and converts between that value, a 0..1 fraction and a position
 * along the rectangle. Pointer input becomes a fraction, then a value through SetValue, which
 * moves the fill and handle before telling listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

namespace tw {

const std::vector<std::string_view>& SliderDirectionNames() {
    static const std::vector<std::string_view> names{"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"};
    return names;
}

// The limits may be given in either order, but std::clamp needs the lower one first. NaN would
// pass through the clamp, so it becomes the lower limit.
float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float next = Constrain(v);
    // An unchanged value ends here, so listeners are not called again while a drag stays on one
    // step.
    if (next == value) return;
    value = next;
    UpdateVisuals();
    onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Constrain(v);
    UpdateVisuals();
}

// Constrains again because value is a public field that can be set directly. Swapped limits work
// too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
float Slider::normalizedValue() const {
    if (std::abs(maxValue - minValue) < 1e-6f) return 0.0f;
    return Clamp01((Constrain(value) - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

bool Slider::Reversed() const {
    return direction == SliderDirection::rightToLeft || direction == SliderDirection::topToBottom;
}

int Slider::Axis() const {
    return (direction == SliderDirection::leftToRight || direction == SliderDirection::rightToLeft) ? 0 : 1;
}

void Slider::SetValueFromPointer(glm::vec2 screenPoint, glm::vec2 screenSize) {
    if (!HasOwner()) return;
    const std::optional<UiNode> node = NodeOf(gameObject(), screenSize);
    if (!node) return;
    const UiRect r = node->Screen();
    const int a = Axis();
    const float start = a == 0 ? r.x : r.y;
    const float length = a == 0 ? r.width : r.height;
    if (length <= 0.0f) return;
    // With the rectangle at x 100, 200 wide, a pointer at 150 gives 0.25, or 0.75 for rightToLeft.
    float t = Clamp01((screenPoint[a] - start) / length);
    if (Reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = Axis();
    const float at = Reversed() ? 1.0f - n : n;
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0.0f, 0.0f};
        fill->anchorMax = {1.0f, 1.0f};
        // A reversed fill grows from the far end: at a fraction of 0.25 it spans 0.75..1 instead
        // of 0..0.25.
        if (Reversed()) {
            fill->anchorMin[a] = at;
        } else {
            fill->anchorMax[a] = at;
        }
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = {0.0f, 0.0f};
        handle->anchorMax = {1.0f, 1.0f};
        handle->anchorMin[a] = handle->anchorMax[a] = at;
    }
}

void Slider::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("value", value);
    v.Field("wholeNumbers", wholeNumbers);
    v.Enum("direction", direction, SliderDirectionNames());
    v.Field("fillRect", fillRect);
    v.Field("handleRect", handleRect);
}

}  // namespace tw
