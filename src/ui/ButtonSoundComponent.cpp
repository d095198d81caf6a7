/*
 * On Awake, adds a listener to the button on the same object that plays the component's sound at
 * each click.
 */
#include "ui/ButtonSoundComponent.h"

#include "platform/log/DevLog.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/GameSounds.h"

namespace tw {

void ButtonSoundComponent::Awake() {
    Button* button = gameObject().GetComponent<Button>();
    if (!button) {
        Log("this gameobject do not have button component : " + gameObject().name);
        return;
    }
    button->onClick.AddListener([self = Ref<ButtonSoundComponent>(this)] {
        // The name is read at the click, so a change to buttonSound after Awake still takes
        // effect.
        if (self) PlaySound(self->buttonSound.empty() ? "pop" : self->buttonSound);
    });
}

}  // namespace tw
