#pragma once
// Lines every screen of the game writes: a trigger on an animator the scene may not have
// wired, a label's text, a group shown or hidden, and the background colour of a button.
#include <string>

#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace tw {

inline void Trigger(const Ref<Animator>& animator, const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

inline void SetText(const Ref<Text>& label, const std::string& value) {
    if (label) label->text = value;
}

inline void Show(const Ref<GameObject>& group, bool show) {
    if (group) group->SetActive(show);
}

// The button's own image is its background; it takes an offer's available or unavailable colour.
inline void SetButtonColor(const Ref<Button>& button, Color color) {
    if (button)
        if (auto* image = button->gameObject().GetComponent<Image>()) image->color = color;
}

}  // namespace tw
