/*
 * Turns a button's pointer-down event into one playerInput on the PlayManager's queue.
 */
#include "core/ActionButton.h"

#include "platform/ui/Button.h"

namespace tw {

void ActionButton::Awake() {
    // The listener tests a Ref, so a press after this component is gone does nothing.
    if (Button* button = gameObject().GetComponent<Button>())
        button->onPointerDown.AddListener([ref = Ref<ActionButton>(this)] {
            if (ref) ref->OnPointerDown();
        });
}

void ActionButton::OnPointerDown() {
    if (PlayManager* pm = pm_.get()) pm->AddActionToQueue(playerInput);
}

void ActionButton::VisitFields(FieldVisitor& v) { v.Enum("playerInput", playerInput, PlayerInputNames()); }

}  // namespace tw
