#pragma once
// Lines every screen of the game writes: a trigger on an animator the scene may not have
// wired, a label's text, and emptying a container it fills again.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/ui/Graphic.h"

namespace tw {

inline void Trigger(const Ref<Animator>& animator, const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

inline void SetText(const Ref<Text>& label, const std::string& value) {
    if (label) label->text = value;
}

// Destroys every child of the container (at the end of the frame, as all destruction).
inline void DestroyChildren(GameObject* container) {
    if (!container) return;
    std::vector<GameObject*> children;
    for (std::size_t i = 0; i < container->childCount(); ++i) children.push_back(container->GetChild(i));
    for (GameObject* child : children) App::Current().Destroy(child);
}

}  // namespace tw
