#pragma once
// The widget references of a component, by field name, so the scenario runner can resolve
// "MainPanel.button_play" or "GiftPanel.button_choice[2]" and list texts and active widgets
// from the components' own field tables (VisitFields).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace tw {

enum class WidgetKind { text, button, image, slider, inputField, animator, gameObject, canvasGroup, rectTransform };
std::string_view WidgetKindName(WidgetKind kind);

struct WidgetField {
    std::string name;   // "button_play"; an element of a list as "button_choice[2]"
    WidgetKind kind;
    RefBase* ref;       // valid while the component lives and its lists keep their size

    Object* target() const { return ref ? ref->GetObject() : nullptr; }
    // The scene object the widget is on (the target itself for object references); null
    // when the reference is empty.
    GameObject* object() const;
};

// Every reference field of the component whose type is one of the widget kinds, in the
// component's field order; lists give one entry per element. Empty references are listed
// too (their kind comes from the field's type). A field typed more loosely (a Graphic, a
// Component) is listed when its target is of a widget kind.
std::vector<WidgetField> ListWidgetFields(Component& component);

// The entry of that name ("field" or "field[i]"), or none.
std::optional<WidgetField> FindWidgetField(Component& component, std::string_view name);

// Teaches the listing another widget type. `probe` is an instance kept to test what a
// reference field can hold; `is` tells whether an object is of the type. Any component
// whose class is named "Animator" counts as an animation controller.
void RegisterWidgetKind(WidgetKind kind, std::unique_ptr<Object> probe, std::function<bool(const Object*)> is);
template <class T>
void RegisterWidgetKind(WidgetKind kind) {
    RegisterWidgetKind(kind, std::make_unique<T>(), [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
}

}  // namespace tw
