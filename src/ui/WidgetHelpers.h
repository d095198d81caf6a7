#pragma once
// Two lines every screen of the game writes: a trigger on an animator the scene may not have
// wired, and a label's text.
#include <string>

#include "platform/animation/Animator.h"
#include "platform/ui/Graphic.h"

namespace tw {

inline void Trigger(const Ref<Animator>& animator, const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

inline void SetText(const Ref<Text>& label, const std::string& value) {
    if (label) label->text = value;
}

}  // namespace tw
