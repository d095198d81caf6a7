#pragma once
// Component types by name, so text assets can say "type": "BlockComponent". The game
// registers its types from one start-up function; nothing registers itself during static
// initialisation, where a linker could silently drop an unused object file.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"

namespace tw {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Test = std::function<bool(const Component&)>;

    // The registry the loaders use; process-wide, filled once at start-up.
    static ComponentRegistry& Global();

    // Registering a name again replaces its type. `isA` tells whether a component is of
    // the type or derives from it.
    void Register(std::string name, std::type_index type, Factory make, Test isA);
    // A new default component of the named type, or null for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const;
    bool Has(std::string_view name) const;
    // Every registered name, sorted.
    std::vector<std::string> Names() const;
    std::optional<std::type_index> TypeOf(std::string_view name) const;
    // The name the type was registered under, or the class name when it never was.
    std::string NameOf(const Component& component) const;
    // Whether the component is exactly of the named type (the registered type, or else the
    // class name). Template overrides pair components this way.
    bool Matches(const Component& component, std::string_view name) const;
    // Whether the component is of the named type or derives from it, so "top:BlockComponent"
    // also finds a TurnBlockComponent.
    bool IsA(const Component& component, std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::type_index type;
        Factory make;
        Test isA;
    };
    const Entry* Find(std::string_view name) const;

    std::vector<Entry> entries_;
};

template <class T>
void RegisterComponentType(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    ComponentRegistry::Global().Register(
        std::move(name), typeid(T), [] { return std::make_unique<T>(); },
        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
}

// Shorthands on the global registry.
std::unique_ptr<Component> CreateComponent(std::string_view name);
std::vector<std::string> ComponentTypeNames();

}  // namespace tw
