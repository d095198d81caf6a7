#pragma once
// The widget references of a component, by field name, so the scenario runner can resolve
// "MainPanel.button_play" or "GiftPanel.button_choice[2]" and list texts and active widgets
// from the components' own field tables (VisitFields). One walk serves every caller: it goes
// over the reference fields (a list element by element) and, when asked for one name, compares
// names where they stand, so finding a widget builds no strings.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace tw {

enum class WidgetKind { text, button, image, slider, inputField, animator, gameObject, canvasGroup, rectTransform };
std::string_view WidgetKindName(WidgetKind kind);

// Which reference fields count as widgets.
enum class WidgetRule {
    typed,  // it holds one of the widget kinds (by the type it stores, else by its target)
    named,  // its name carries the widget's kind prefix ("text_score"); private caches start with '_'
};

// A name with a kind prefix: an underscore after at least one letter.
bool IsWidgetFieldName(std::string_view name);

// The kind of a reference: from the type it stores when that names exactly one kind, else
// from what it points at; none for anything else (or an empty, loosely typed reference).
std::optional<WidgetKind> WidgetKindOf(const RefBase& ref);

// The scene object a widget target is on: the target itself when it is one, else its owner.
GameObject* WidgetObject(Object* target);

// One widget field as the walk meets it: a reference field, or one element of a list field.
struct WidgetSlot {
    std::string_view field;              // the field's own name, "button_choice"
    std::optional<std::size_t> index;    // the element's place in a list field
    RefBase& ref;

    // The scene object the widget is on (the target itself for object references); null
    // when the reference is empty.
    GameObject* object() const { return WidgetObject(ref.GetObject()); }
    // "button_choice[2]" for an element, the field's name otherwise.
    std::string Name() const;
    // Appends Name() to `out`, for callers that build longer names.
    void AppendName(std::string& out) const;
};

namespace widget_fields {

// The walk itself; ForEachWidgetField below is how callers use it.
class Walk : public FieldVisitor {
public:
    // `only` empty: every widget field; else just the one of that name ("field" or "field[i]",
    // the index written as a plain number).
    Walk(WidgetRule rule, std::string_view only) : rule_(rule), only_(only) {}

    using FieldVisitor::Field;
    void Field(std::string_view name, RefBase& ref) final;
    void Field(std::string_view name, RefListBase& list) final;

protected:
    // Returns false to end the walk.
    virtual bool Visit(const WidgetSlot& slot) = 0;

private:
    bool Counts(std::string_view name, const RefBase& ref) const;
    WidgetRule rule_;
    std::string_view only_;
    bool done_ = false;
};

}  // namespace widget_fields

// Calls `visit(const WidgetSlot&)` for each widget field of the component under the rule, in
// the component's field order; a visit returning false ends the walk. With `only` set, visits
// just the field of that name, if it is one.
template <class F>
void ForEachWidgetField(Component& component, WidgetRule rule, F&& visit, std::string_view only = {}) {
    class Caller final : public widget_fields::Walk {
    public:
        Caller(WidgetRule rule, std::string_view only, F& visit) : Walk(rule, only), visit_(visit) {}

    private:
        bool Visit(const WidgetSlot& slot) override {
            if constexpr (std::is_same_v<std::invoke_result_t<F&, const WidgetSlot&>, bool>) {
                return visit_(slot);
            } else {
                visit_(slot);
                return true;
            }
        }
        F& visit_;
    };
    Caller caller(rule, only, visit);
    component.VisitFields(caller);
}

// The reference of the widget field of that name under the rule, or null.
RefBase* FindWidgetRef(Component& component, std::string_view name, WidgetRule rule);

struct WidgetField {
    std::string name;   // "button_play"; an element of a list as "button_choice[2]"
    WidgetKind kind;
    RefBase* ref;       // valid while the component lives and its lists keep their size

    Object* target() const { return ref ? ref->GetObject() : nullptr; }
    GameObject* object() const { return WidgetObject(target()); }  // as WidgetSlot::object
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
