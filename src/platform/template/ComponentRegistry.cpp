/*
 * Keeps component types under text names, each with a factory and a derives-from test, in one
 * vector that lookups scan from the front. Registration fills the global instance; creation and
 * the type checks then go through Find(). A registered name is judged by its C++ type, and only an
 * unregistered one by the component's own TypeName().
 */
#include "platform/template/ComponentRegistry.h"

#include <algorithm>
#include <typeinfo>

namespace tw {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

void ComponentRegistry::Register(std::string name, std::type_index type, Factory make, Test isA) {
    // Replacing in place keeps names unique, so the first match in Find() is the only one and
    // Names() lists no duplicates.
    for (Entry& e : entries_) {
        if (e.name != name) continue;
        e.type = type;
        e.make = std::move(make);
        e.isA = std::move(isA);
        return;
    }
    entries_.push_back(Entry{std::move(name), type, std::move(make), std::move(isA)});
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->make() : nullptr;
}

bool ComponentRegistry::Has(std::string_view name) const { return Find(name) != nullptr; }

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::type_index> ComponentRegistry::TypeOf(std::string_view name) const {
    const Entry* e = Find(name);
    if (!e) return std::nullopt;
    return e->type;
}

std::string ComponentRegistry::NameOf(const Component& component) const {
    // typeid on the reference gives the most derived type. A type registered under two names
    // yields the one that sits earlier in entries_.
    const std::type_index type = typeid(component);
    for (const Entry& e : entries_)
        if (e.type == type) return e.name;
    return component.TypeName();
}

bool ComponentRegistry::Matches(const Component& component, std::string_view name) const {
    if (const Entry* e = Find(name)) return e->type == std::type_index(typeid(component));
    return component.TypeName() == name;
}

bool ComponentRegistry::IsA(const Component& component, std::string_view name) const {
    // Without a test only the exact registered type matches, so derived components do not count.
    if (const Entry* e = Find(name)) return e->isA ? e->isA(component) : e->type == std::type_index(typeid(component));
    return component.TypeName() == name;
}

std::unique_ptr<Component> CreateComponent(std::string_view name) { return ComponentRegistry::Global().Create(name); }

std::vector<std::string> ComponentTypeNames() { return ComponentRegistry::Global().Names(); }

}  // namespace tw
