#pragma once
// A component's fields reached by name, through its one VisitFields() list: the layout
// binder finds widget references, the scenario runner reads and sets values, dumps show
// them. This header stays light; the JSON-taking setter for loaders is in FieldJson.h.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace tw {

class GameObject;

enum class FieldKind { boolean, integer, number, string, vec2, vec3, quat, color, enumeration, ref, refList, stringList };

std::string_view FieldKindName(FieldKind kind);

// Names of the component's fields, in the order it lists them.
std::vector<std::string> FieldNames(Component& component);
std::optional<FieldKind> FieldKindOf(Component& component, std::string_view field);

// A field's value as JSON text: numbers, true/false, strings, vectors as arrays, a rotation
// as Euler degrees [x, y, z], a colour as "#RRGGBBAA", an enumeration by member name, a
// reference as its target object's name (null when empty), a list of references as an
// array of those. None for an unknown field.
std::optional<std::string> ReadFieldJson(Component& component, std::string_view field);
// Every field as one JSON object, in the component's order.
std::string FieldsJson(Component& component);
// The component's own state: every field but the references, as one JSON object. Dumps
// are built from it, so a field added to the table shows up in them by itself.
std::string StateFieldsJson(Component& component);

// The reference stored in a field; "name[i]" is element i of a list of references.
// The pointer stays valid while the component lives and the list is not resized.
RefBase* FindRefField(Component& component, std::string_view field);
// Runs `use` on a list-of-references field; false when there is no such list. The list
// view only lives for the call.
bool WithRefListField(Component& component, std::string_view field, const std::function<void(RefListBase&)>& use);
// The targets of a list-of-references field (null for empty slots), or none.
std::optional<std::vector<Object*>> RefListTargets(Component& component, std::string_view field);

// Finds the object a reference text names, for a slot that stores only some types. Returns
// null and says why in `problem` when the text names nothing the slot can take.
using RefResolver = std::function<Object*(std::string_view text, const RefBase& slot, std::string& problem)>;

// Reference texts inside one object tree:
//   "."             the root             "child/grandchild"   a descendant by name path
//   "path:Type"     the component of that registered type on the object ("." works too)
// A plain path into a slot that stores a component takes the object's first component the
// slot accepts.
Object* ResolveRefInTree(GameObject& root, std::string_view text, const RefBase& slot, std::string& problem);
RefResolver TreeResolver(GameObject& root);

// Picks what a slot stores from an object: the object itself, the first component of the
// named type (or a type derived from it), or (no type) the first component the slot accepts.
Object* PickForSlot(GameObject& object, std::string_view componentType, const RefBase& slot, std::string& problem);

enum class FieldSet { ok, unknownField, badValue };

struct FieldSetProblem {
    std::string where;    // "" or the element inside the field, e.g. "[2]"
    std::string message;  // e.g. "expected a number, got a string"
};

// Sets a field from JSON text (see FieldJson.h for the value forms). References need a
// resolver; without one they are refused.
FieldSet SetFieldFromJsonText(Component& component, std::string_view field, std::string_view jsonText,
                              FieldSetProblem* problem = nullptr, const RefResolver& resolver = {});

}  // namespace tw
