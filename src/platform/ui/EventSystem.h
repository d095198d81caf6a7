#pragma once
// Routes the primary pointer to the UI once per frame, from the app's Input (so it works
// the same with a window and in headless runs, where the runner queues pointer events).
//
// The pointer hits the topmost raycast target under it: later siblings are in front of
// earlier ones, and canvases of a higher sortingOrder in front of lower ones. The event
// goes to the nearest widget at or above that target (a button, slider, input field or
// pointer handler); a widget that is not interactable swallows it.
//   - down: the button squashes and runs onPointerDown, a slider takes the value under the
//     pointer, a field takes the focus (any other field loses it); handlers get OnPointerDown;
//   - held: a slider follows the pointer; moving more than dragThreshold pixels inside a
//     scroll view drags its content and cancels the press;
//   - up: the button springs back; if the pointer is still over the widget it went down on,
//     the button runs onClick and handlers get OnPointerClick.
#include <glm/vec2.hpp>

#include "platform/app/Singleton.h"
#include "platform/ui/UiEvent.h"

namespace tw {

class Button;
class InputField;
class ScrollRect;
class Slider;

class EventSystem : public Singleton<EventSystem> {
public:
    float dragThreshold = 10.0f;  // pixels

    // The running app's event system, made (kept across scene loads) when there is none.
    static EventSystem& Ensure();

    void Update() override;

    // The topmost raycast target under a screen point; null over nothing.
    static GameObject* Raycast(glm::vec2 screenPoint, glm::vec2 screenSize);
    // The object that takes the pointer's events for a hit: the hit or its nearest parent
    // with a widget or pointer handler; null when there is none.
    static GameObject* EventTarget(GameObject* hit);

    GameObject* pressedObject() const { return pressed_.Get(); }
    InputField* focusedField() const;
    // Gives the focus to a field (null: to none), ending the editing of the one before.
    void Focus(InputField* field);

    void VisitFields(FieldVisitor& v) override;

private:
    void PointerDown(glm::vec2 position, glm::vec2 screen);
    void PointerHeld(glm::vec2 position, glm::vec2 screen);
    void PointerUp(glm::vec2 position, glm::vec2 screen);
    void CancelPress();

    Ref<GameObject> pressed_;
    Ref<Slider> dragSlider_;
    Ref<ScrollRect> scroll_;
    Ref<InputField> focused_;
    glm::vec2 downPosition_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    bool scrolling_ = false;
};

}  // namespace tw
