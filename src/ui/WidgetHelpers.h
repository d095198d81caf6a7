#pragma once
// Lines every screen of the game writes: a trigger on an animator the scene may not have
// wired, a label's text, and a button's action on a panel that may be gone when it is pressed.
#include <string>

#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace tw {

inline void Trigger(const Ref<Animator>& animator, const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

inline void SetText(const Ref<Text>& label, const std::string& value) {
    if (label) label->text = value;
}

template <class Panel, class F>
void OnClick(const Ref<Button>& button, Panel* panel, F action) {
    if (!button) return;
    button->onClick.AddListener([self = Ref<Panel>(panel), action] {
        if (self) action(*self);
    });
}

}  // namespace tw
