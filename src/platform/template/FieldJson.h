#pragma once
// Setting a component's fields from JSON values, for loaders that already hold parsed JSON
// (templates, scenes, layouts). Includes nlohmann-json: keep it out of game headers and
// use FieldAccess.h there.
//
// Value forms, by field type:
//   bool              true / false
//   int               a whole number (3 or 3.0)
//   float             any number
//   string            "text"
//   vec2, vec3        [x, y] / [x, y, z]
//   rotation          Euler degrees [x, y, z]
//   colour            "#RRGGBB", "#RRGGBBAA", or channels 0..1 as [r, g, b] / [r, g, b, a]
//   enumeration       the member name, or its integer value
//   string list       ["a", "b"]
//   reference         reference text (see FieldAccess.h), or null to clear
//   reference list    [reference text or null, ...]
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/scene/Color.h"
#include "platform/template/FieldAccess.h"

namespace tw {

// A bad value leaves the field as it was, except in a list of references, where the
// elements that resolve are kept and the bad ones are left empty.
FieldSet SetFieldFromJson(Component& component, std::string_view field, const nlohmann::json& value,
                          FieldSetProblem* problem = nullptr, const RefResolver& resolver = {});

// A field's value as JSON (see ReadFieldJson); null JSON for an unknown field.
nlohmann::json FieldToJson(Component& component, std::string_view field);

// Value readers shared with other loaders; false with a reason on a bad value.
bool ReadJsonVec3(const nlohmann::json& value, glm::vec3& out, std::string& problem);
bool ReadJsonColor(const nlohmann::json& value, Color& out, std::string& problem);
// "expected <what>, got a string".
std::string ExpectedGot(std::string_view what, const nlohmann::json& value);

}  // namespace tw
