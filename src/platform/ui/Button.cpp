#include "platform/ui/Button.h"

#include "platform/scene/GameObject.h"

namespace tw {

bool Button::Click() {
    if (!CanPress()) return false;
    onClick.Invoke();
    return true;
}

void Button::PointerDown() {
    if (!IsInteractable()) return;
    if (!pressed_) {
        restScale_ = transform().localScale;
        transform().localScale = restScale_ * pressScale;
        pressed_ = true;
    }
    onPointerDown.Invoke();
}

void Button::PointerUp() { Release(); }

void Button::Release() {
    if (!pressed_) return;
    transform().localScale = restScale_;
    pressed_ = false;
}

// Both looks are factors on the scale, so a press during the focus (or the focus leaving
// during a press) springs back to the right size.
void Button::SetFocused(bool focused) {
    if (focused == focused_ || focusScale <= 0.0f) return;
    focused_ = focused;
    const float factor = focused ? focusScale : 1.0f / focusScale;
    transform().localScale *= factor;
    if (pressed_) restScale_ *= factor;
}

void Button::OnDisable() {
    Release();
    SetFocused(false);
}

void Button::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    v.Field("pressScale", pressScale);
    v.Field("focusScale", focusScale);
}

}  // namespace tw
