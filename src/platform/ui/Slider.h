#pragma once
// A value between minValue and maxValue picked by dragging along the slider's rectangle.
// The fill (its anchors) and the handle (its anchor position) follow the value.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tw {

enum class SliderDirection { leftToRight, rightToLeft, bottomToTop, topToBottom };
const std::vector<std::string_view>& SliderDirectionNames();

class Slider : public ComponentT<Slider, Selectable> {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::leftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    // Clamps (and rounds with wholeNumbers); onValueChanged runs when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // The value under a screen point, along the slider's rectangle (the pointer's drag).
    void SetValueFromPointer(glm::vec2 screenPoint, glm::vec2 screenSize);

    // Moves the fill and the handle to the value.
    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void OnAnimate() override { UpdateVisuals(); }
    void VisitFields(FieldVisitor& v) override;

private:
    float Constrain(float v) const;
    bool Reversed() const;
    int Axis() const;
};

}  // namespace tw
