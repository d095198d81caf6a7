#pragma once
// Internal to the field utilities: one visitor that hands every field, whatever its type,
// to a generic callable, so each utility is a single `if constexpr` chain.
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace tw::field_detail {

template <class F>
class AnyFieldVisitor final : public FieldVisitor {
public:
    explicit AnyFieldVisitor(F f) : f_(std::move(f)) {}
    using FieldVisitor::Field;
    void Field(std::string_view n, bool& v) override { f_(n, v); }
    void Field(std::string_view n, int& v) override { f_(n, v); }
    void Field(std::string_view n, float& v) override { f_(n, v); }
    void Field(std::string_view n, std::string& v) override { f_(n, v); }
    void Field(std::string_view n, glm::vec2& v) override { f_(n, v); }
    void Field(std::string_view n, glm::vec3& v) override { f_(n, v); }
    void Field(std::string_view n, glm::quat& v) override { f_(n, v); }
    void Field(std::string_view n, Color& v) override { f_(n, v); }
    void Field(std::string_view n, EnumField v) override { f_(n, v); }
    void Field(std::string_view n, RefBase& v) override { f_(n, v); }
    void Field(std::string_view n, RefListBase& v) override { f_(n, v); }
    void Field(std::string_view n, std::vector<std::string>& v) override { f_(n, v); }

private:
    F f_;
};

// Visits every field of the component with f(name, value&).
template <class F>
void VisitAll(Component& component, F&& f) {
    AnyFieldVisitor<std::decay_t<F>> visitor(std::forward<F>(f));
    component.VisitFields(visitor);
}

// Runs f(value&) on the first field of that name; false when there is none.
template <class F>
bool WithField(Component& component, std::string_view field, F&& f) {
    bool found = false;
    VisitAll(component, [&](std::string_view name, auto& value) {
        if (found || name != field) return;
        found = true;
        f(value);
    });
    return found;
}

template <class T>
using Plain = std::remove_cvref_t<T>;

}  // namespace tw::field_detail
