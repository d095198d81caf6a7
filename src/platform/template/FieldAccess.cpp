/*
 * Reaches a component's fields by name and turns reference texts into objects. The field functions
 * run generic lambdas through VisitAll() and WithField(), where `if constexpr` on the field's type
 * picks the code; to the reference lookups a field of another type counts as missing. For
 * reference texts, TreeResolver() wraps ResolveRefInTree(), which splits the text into path and
 * type, finds the object and lets PickForSlot() choose what the slot stores. These fail with null
 * and a reason in `problem`.
 */
#include "platform/template/FieldAccess.h"

#include <charconv>

#include "platform/scene/GameObject.h"
#include "platform/template/ComponentRegistry.h"
#include "platform/template/FieldDispatch.h"

namespace tw {

using field_detail::Plain;
using field_detail::VisitAll;
using field_detail::WithField;

std::string_view FieldKindName(FieldKind kind) {
    // There is no default case, so a compiler can warn when a new kind is left out; a value
    // outside the enumeration falls through to "?".
    switch (kind) {
        case FieldKind::boolean: return "bool";
        case FieldKind::integer: return "int";
        case FieldKind::number: return "float";
        case FieldKind::string: return "string";
        case FieldKind::vec2: return "vec2";
        case FieldKind::vec3: return "vec3";
        case FieldKind::quat: return "rotation";
        case FieldKind::color: return "colour";
        case FieldKind::enumeration: return "enum";
        case FieldKind::ref: return "reference";
        case FieldKind::refList: return "reference list";
        case FieldKind::stringList: return "string list";
    }
    return "?";
}

std::vector<std::string> FieldNames(Component& component) {
    std::vector<std::string> names;
    VisitAll(component, [&](std::string_view name, auto&) { names.emplace_back(name); });
    return names;
}

std::optional<FieldKind> FieldKindOf(Component& component, std::string_view field) {
    std::optional<FieldKind> kind;
    // An enumeration, reference or reference list arrives as its wrapper or base type, so the
    // chain tests those and not the concrete types. The last branch is left with string vectors,
    // the one remaining type the visitor passes on.
    WithField(component, field, [&](auto& value) {
        using T = Plain<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) kind = FieldKind::boolean;
        else if constexpr (std::is_same_v<T, int>) kind = FieldKind::integer;
        else if constexpr (std::is_same_v<T, float>) kind = FieldKind::number;
        else if constexpr (std::is_same_v<T, std::string>) kind = FieldKind::string;
        else if constexpr (std::is_same_v<T, glm::vec2>) kind = FieldKind::vec2;
        else if constexpr (std::is_same_v<T, glm::vec3>) kind = FieldKind::vec3;
        else if constexpr (std::is_same_v<T, glm::quat>) kind = FieldKind::quat;
        else if constexpr (std::is_same_v<T, Color>) kind = FieldKind::color;
        else if constexpr (std::is_same_v<T, EnumField>) kind = FieldKind::enumeration;
        else if constexpr (std::is_same_v<T, RefBase>) kind = FieldKind::ref;
        else if constexpr (std::is_same_v<T, RefListBase>) kind = FieldKind::refList;
        else kind = FieldKind::stringList;
    });
    return kind;
}

namespace {

// Splits "name[3]" into "name" and 3; a plain name has no index.
std::pair<std::string_view, std::optional<std::size_t>> SplitIndex(std::string_view field) {
    // The shortest indexed form, such as "a[0]", has four characters.
    if (field.size() < 4 || field.back() != ']') return {field, std::nullopt};
    const auto open = field.rfind('[');
    if (open == std::string_view::npos || open == 0) return {field, std::nullopt};
    // For "name[3]" `open` is 4, so this takes 7 - 4 - 2 = 1 character from position 5: "3".
    const std::string_view digits = field.substr(open + 1, field.size() - open - 2);
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars must consume every character, so "a[3x]", "a[-1]" and an index too big for size_t
    // stay whole and are looked up as plain names.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return {field, std::nullopt};
    return {field.substr(0, open), index};
}

}  // namespace

RefBase* FindRefField(Component& component, std::string_view field) {
    const auto [name, index] = SplitIndex(field);
    RefBase* found = nullptr;
    WithField(component, name, [&, index = index](auto& value) {
        using T = Plain<decltype(value)>;
        if constexpr (std::is_same_v<T, RefBase>) {
            // An index on a single reference finds nothing, and so does a list without one or with
            // one past its end.
            if (!index) found = &value;
        } else if constexpr (std::is_same_v<T, RefListBase>) {
            if (index && *index < value.Size()) found = &value.At(*index);
        }
    });
    return found;
}

bool WithRefListField(Component& component, std::string_view field, const std::function<void(RefListBase&)>& use) {
    bool ran = false;
    WithField(component, field, [&](auto& value) {
        if constexpr (std::is_same_v<Plain<decltype(value)>, RefListBase>) {
            ran = true;
            use(value);
        }
    });
    return ran;
}

std::optional<std::vector<Object*>> RefListTargets(Component& component, std::string_view field) {
    std::optional<std::vector<Object*>> targets;
    WithRefListField(component, field, [&](RefListBase& list) {
        // Set before the loop, so a list with no elements gives an empty vector and not the
        // nullopt of a missing field.
        targets.emplace();
        for (std::size_t i = 0; i < list.Size(); ++i) targets->push_back(list.At(i).GetObject());
    });
    return targets;
}

Object* PickForSlot(GameObject& object, std::string_view componentType, const RefBase& slot, std::string& problem) {
    const ComponentRegistry& registry = ComponentRegistry::Global();
    if (componentType.empty()) {
        if (slot.Accepts(&object)) return &object;
        for (const auto& c : object.components())
            if (c->IsAlive() && slot.Accepts(c.get())) return c.get();
        problem = "\"" + object.name + "\" has no component this field can hold";
        return nullptr;
    }
    // The first live component of the type decides: if the slot refuses it, later ones of the same
    // type are not tried.
    for (const auto& c : object.components()) {
        if (!c->IsAlive() || !registry.IsA(*c, componentType)) continue;
        if (slot.Accepts(c.get())) return c.get();
        problem = std::string(componentType) + " does not fit this field";
        return nullptr;
    }
    problem = "\"" + object.name + "\" has no " + std::string(componentType);
    return nullptr;
}

Object* ResolveRefInTree(GameObject& root, std::string_view text, const RefBase& slot, std::string& problem) {
    if (text.empty()) {
        problem = "empty reference";
        return nullptr;
    }
    std::string_view path = text;
    std::string_view type;
    // Splitting at the last colon lets the path hold colons: "a:b:Type" is path "a:b" and type
    // "Type".
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        path = text.substr(0, colon);
        type = text.substr(colon + 1);
        if (type.empty()) {
            problem = "no component type after ':'";
            return nullptr;
        }
    }
    if (path.starts_with("./")) path.remove_prefix(2);
    // "./" and ":Type" leave an empty path here, which means the root, as "." does.
    GameObject* object = (path.empty() || path == ".") ? &root : root.Find(path);
    if (!object) {
        problem = "no object at \"" + std::string(path) + "\"";
        return nullptr;
    }
    return PickForSlot(*object, type, slot, problem);
}

RefResolver TreeResolver(GameObject& root) {
    // The lambda keeps a Ref and not a plain reference, so a resolver that outlives the root
    // reports the loss instead of using a dead object.
    Ref<GameObject> home(&root);
    return [home](std::string_view text, const RefBase& slot, std::string& problem) -> Object* {
        if (!home) {
            problem = "the object it is relative to is gone";
            return nullptr;
        }
        return ResolveRefInTree(*home, text, slot, problem);
    };
}

}  // namespace tw
