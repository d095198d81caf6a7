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
//
// It also keeps the keyboard and pad focus: once an arrow, the d-pad, Enter, Space or the
// pad's A is pressed, one widget the pointer could press now (on the frontmost canvas that
// has any, not covered by another) shows a ring and stands a little larger. The arrows move
// it to the neighbour on the screen in that direction (see Navigation.h); Enter, Space or A
// press it as a click does: the button squashes while the key is down and clicks when it
// comes up (a field starts editing). The first key only shows where the focus is. A canvas
// remembers its focus, so closing a screen returns it where it was (or to the nearest widget
// when that one has gone). A pointer press hides
// it; it stands aside while a field is being edited, while a widget holds the keys, and while
// the game says the keys are not the menus' (during a run), when it is also hidden.
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Input.h"
#include "platform/scene/Color.h"

#include "platform/app/Singleton.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/UiEvent.h"

namespace tw {

class Button;
class Canvas;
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

    // --- the keyboard and pad focus ---
    Color focusColor{1.0f, 0.776f, 0.0f, 1.0f};  // the gold of the texts
    float focusWidth = 8.0f;                     // the ring, canvas units
    float focusGap = 6.0f;                       // between the widget and its ring
    float moveRepeatDelay = 0.4f;                // a held direction moves again after this...
    float moveRepeatInterval = 0.12f;            // ...and then this often (unscaled seconds)
    // True while the keys belong to something other than the menus; set by the game.
    std::function<bool()> keysElsewhere;
    // The focused widget while the focus shows; null otherwise.
    GameObject* focusedObject() const { return shown_ && !hiddenByGame_ ? focus_.Get() : nullptr; }
    // A widget that reads raw keys for a while (a control being rebound) keeps the focus
    // from moving or pressing until it lets go (or is gone).
    void HoldKeys(Component* holder) { keyHolder_ = holder; }
    void ReleaseKeys(const Component* holder);

    void VisitFields(FieldVisitor& v) override;

private:
    struct FocusCandidate {
        GameObject* object;
        UiRect rect;
        Canvas* canvas;
    };
    struct KeyPress {
        Ref<GameObject> object;
        std::optional<Key> key;
        std::optional<PadButton> pad;
    };
    void UpdateFocus(const Input& input, glm::vec2 screen);
    std::optional<MoveDirection> MoveWanted(const Input& input);
    static std::vector<FocusCandidate> FocusCandidates(glm::vec2 screen);
    GameObject* Landing(const std::vector<FocusCandidate>& candidates) const;
    void SetFocus(GameObject* object);
    void Remember(const FocusCandidate& at);
    void FinishKeyPress(const Input& input);
    void CancelKeyPress();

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

    Ref<GameObject> focus_;
    bool shown_ = false;
    bool hiddenByGame_ = false;
    Ref<Component> keyHolder_;
    struct Remembered {
        Ref<Canvas> canvas;
        Ref<GameObject> object;
        UiRect rect;  // where it was, for when it has gone
    };
    std::vector<Remembered> remembered_;
    KeyPress keyPress_;
    struct HeldMove {
        MoveDirection direction;
        float heldFor = 0.0f;
        float next = 0.0f;  // when it moves again, in heldFor's seconds
    };
    std::optional<HeldMove> heldMove_;
};

}  // namespace tw
