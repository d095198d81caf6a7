#pragma once
// Lines every screen of the game writes: a trigger on an animator the scene may not have
// wired, a label's text, a group shown or hidden, the background colour of a button, a
// button's action on a panel that may be gone when it is pressed, and emptying a container.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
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

// Row i of a list of widgets, or null past its end (a layout may wire fewer rows).
template <class T>
T* At(const std::vector<Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

inline void SetAt(const std::vector<Ref<Text>>& list, std::size_t i, const std::string& text) {
    if (Text* t = At(list, i)) t->text = text;
}

template <class Panel, class F>
void OnClick(const Ref<Button>& button, Panel* panel, F action) {
    if (!button) return;
    button->onClick.AddListener([self = Ref<Panel>(panel), action] {
        if (self) action(*self);
    });
}

// Destroys every child of the container (at the end of the frame, as all destruction).
inline void DestroyChildren(GameObject* container) {
    if (!container) return;
    std::vector<GameObject*> children;
    for (std::size_t i = 0; i < container->childCount(); ++i) children.push_back(container->GetChild(i));
    for (GameObject* child : children) App::Current().Destroy(child);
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
