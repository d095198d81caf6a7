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

void Button::OnDisable() { Release(); }

void Button::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    v.Field("pressScale", pressScale);
}

}  // namespace tw
