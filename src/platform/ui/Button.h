#pragma once
// A push button. The event system calls onPointerDown when the pointer goes down on it and
// onClick when the pointer comes up over it again, only while it is interactable. While
// held it is squashed to pressScale and springs back on release; while it has the keyboard or
// pad focus it stands focusScale larger.
#include <glm/vec3.hpp>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tw {

class Button : public ComponentT<Button, Selectable> {
public:
    UiEvent<> onClick;
    UiEvent<> onPointerDown;
    float pressScale = 0.95f;
    float focusScale = 1.06f;

    // Clicks as the player would: runs onClick and returns true when CanPress(), else does
    // nothing and returns false. For game code and the scenario runner.
    bool Click();

    bool isPressed() const { return pressed_; }

    // From the event system.
    void PointerDown();
    void PointerUp();
    void InvokeClick() { onClick.Invoke(); }
    void SetFocused(bool focused);
    bool isFocused() const { return focused_; }

    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void Release();

    bool pressed_ = false;
    bool focused_ = false;
    glm::vec3 restScale_{1.0f};
};

}  // namespace tw
