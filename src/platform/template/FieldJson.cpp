/*
 * Converts component fields to JSON and back. Reading visits the fields and passes their values
 * through ValueJson(), which picks the JSON form by C++ type. Setting finds the field by name and
 * hands it to a Setter, whose Set() picks the matching check and conversion; a JSON text is parsed
 * first and then takes the same path. Helpers report failure as false with a message, which ends
 * up in the caller's FieldSetProblem, while the FieldSet result separates a missing field from a
 * refused value.
 */
#include "platform/template/FieldJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/template/FieldDispatch.h"

namespace tw {

using field_detail::Plain;
using field_detail::VisitAll;
using field_detail::WithField;
using nlohmann::json;

// --- reading ------------------------------------------------------------------

namespace {

// The float's shortest decimal form, so dumps say 0.1 and not 0.10000000149011612.
json FloatJson(float f) {
    // JSON has no form for NaN or infinity, so they become null.
    if (!std::isfinite(f)) return nullptr;
    char buffer[32];
    // to_chars writes the fewest digits that still give back the same float, and adds no
    // terminator, so one is set before strtod reads the text. Casting 0.1f to double directly
    // would bring out its extra digits.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    if (ec != std::errc()) return static_cast<double>(f);
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

// Euler angles rounded a little, so an authored 90 reads back as 90 and not 89.99999.
json EulerJson(const glm::quat& q) {
    const glm::vec3 e = EulerAngles(q);
    json out = json::array();
    for (int i = 0; i < 3; ++i) {
        // Three decimals hide conversion noise. Rounding can also lift 359.9999 to 360, which the
        // next line folds back to 0.
        float d = std::round(e[i] * 1000.0f) / 1000.0f;
        if (d >= 360.0f) d -= 360.0f;
        if (d == 0.0f) d = 0.0f;  // no -0
        out.push_back(FloatJson(d));
    }
    return out;
}

std::string ColorHex(const Color& c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float channel : {c.r, c.g, c.b, c.a}) {
        // Rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128, written as "80". The high
        // digit goes first.
        const long byte = std::lround(Clamp01(channel) * 255.0f);
        out += kDigits[(byte >> 4) & 0xF];
        out += kDigits[byte & 0xF];
    }
    return out;
}

json TargetJson(const RefBase& ref) {
    // A component is shown by its owner's name, so the text does not tell which component is
    // meant. An empty reference and a component without an owner both give null.
    Object* target = ref.GetObject();
    if (auto* object = dynamic_cast<GameObject*>(target)) return object->name;
    if (auto* component = dynamic_cast<Component*>(target))
        if (component->HasOwner()) return component->gameObject().name;
    return nullptr;
}

template <class T>
json ValueJson(T& value) {
    using V = Plain<T>;
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<V, float>) {
        return FloatJson(value);
    } else if constexpr (std::is_same_v<V, glm::vec2>) {
        return json::array({FloatJson(value.x), FloatJson(value.y)});
    } else if constexpr (std::is_same_v<V, glm::vec3>) {
        return json::array({FloatJson(value.x), FloatJson(value.y), FloatJson(value.z)});
    } else if constexpr (std::is_same_v<V, glm::quat>) {
        return EulerJson(value);
    } else if constexpr (std::is_same_v<V, Color>) {
        return ColorHex(value);
    } else if constexpr (std::is_same_v<V, EnumField>) {
        const int v = value.get();
        // A value with no name is written as its bare number so the dump still shows it; SetEnum()
        // refuses such a number when it is read back.
        if (v >= 0 && static_cast<std::size_t>(v) < value.names.size()) return std::string(value.names[static_cast<std::size_t>(v)]);
        return v;
    } else if constexpr (std::is_same_v<V, RefBase>) {
        return TargetJson(value);
    } else if constexpr (std::is_same_v<V, RefListBase>) {
        json out = json::array();
        for (std::size_t i = 0; i < value.Size(); ++i) out.push_back(TargetJson(value.At(i)));
        return out;
    } else {
        return json(value);  // list of strings
    }
}

}  // namespace

json FieldToJson(Component& component, std::string_view field) {
    // Stays null for an unknown field, which looks the same as an empty reference; ReadFieldJson()
    // tells the two apart with nullopt.
    json out;
    WithField(component, field, [&](auto& value) { out = ValueJson(value); });
    return out;
}

std::optional<std::string> ReadFieldJson(Component& component, std::string_view field) {
    std::optional<std::string> out;
    WithField(component, field, [&](auto& value) { out = ValueJson(value).dump(); });
    return out;
}

std::string FieldsJson(Component& component) {
    json out = json::object();
    VisitAll(component, [&](std::string_view name, auto& value) {
        const std::string key(name);
        // A repeated name keeps its first value, the same field WithField() would pick.
        if (!out.contains(key)) out[key] = ValueJson(value);
    });
    return out.dump();
}

std::string StateFieldsJson(Component& component) {
    json out = json::object();
    VisitAll(component, [&](std::string_view name, auto& value) {
        using V = Plain<decltype(value)>;
        if constexpr (!std::is_same_v<V, RefBase> && !std::is_same_v<V, RefListBase>) {
            const std::string key(name);
            if (!out.contains(key)) out[key] = ValueJson(value);
        }
    });
    return out.dump();
}

// --- value readers --------------------------------------------------------------

std::string ExpectedGot(std::string_view what, const json& value) {
    // Says what kind of value came in, not its content, except that arrays tell their length:
    // three numbers wanted and two given reads "expected [x, y, z], got an array of 2".
    std::string got;
    switch (value.type()) {
        case json::value_t::null: got = "null"; break;
        case json::value_t::boolean: got = "true or false"; break;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: got = "a number"; break;
        case json::value_t::string: got = "a string"; break;
        case json::value_t::array: got = "an array of " + std::to_string(value.size()); break;
        case json::value_t::object: got = "an object"; break;
        default: got = "something else"; break;
    }
    return "expected " + std::string(what) + ", got " + got;
}

namespace {

// Reads exactly `count` numbers, so `out` must have room for that many. On failure it may be
// partly filled, which is why the callers pass a local array and copy to the field only after
// success.
bool ReadNumbers(const json& value, std::size_t count, float* out, std::string_view what, std::string& problem) {
    if (!value.is_array() || value.size() != count) {
        problem = ExpectedGot(what, value);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) {
            problem = ExpectedGot(what, value);
            return false;
        }
        const double d = value[i].get<double>();
        // Checked before the cast, because converting a double beyond the float range is
        // undefined; 1e39 is refused here.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            problem = "number out of range: " + value[i].dump();
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form gives an opaque colour.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and nine give four, which is all that `bytes` holds. "80"
    // becomes 8 * 16 + 0 = 128.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigit(text[1 + i * 2]);
        const int lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace

// `out` is assigned only after all three numbers pass, so a bad value leaves the old vector in
// place.
bool ReadJsonVec3(const json& value, glm::vec3& out, std::string& problem) {
    float v[3];
    if (!ReadNumbers(value, 3, v, "[x, y, z]", problem)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool ReadJsonColor(const json& value, Color& out, std::string& problem) {
    constexpr std::string_view kWhat = "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])";
    if (value.is_string()) {
        const std::optional<Color> c = ParseHexColor(value.get_ref<const std::string&>());
        if (!c) {
            problem = "bad colour \"" + value.get<std::string>() + "\": use #RRGGBB or #RRGGBBAA";
            return false;
        }
        out = *c;
        return true;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
        problem = ExpectedGot(kWhat, value);
        return false;
    }
    // The preset 1 stays as alpha when the array has three channels.
    float v[4] = {0, 0, 0, 1};
    if (!ReadNumbers(value, value.size(), v, kWhat, problem)) return false;
    for (float channel : v) {
        if (channel < 0.0f || channel > 1.0f) {
            problem = "colour channels go from 0 to 1";
            return false;
        }
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// --- setting --------------------------------------------------------------------

namespace {

// Writes one JSON value into one field for the length of one SetFieldFromJson() call; it only
// borrows the resolver and the problem record. Each setter checks first and assigns last, so a
// refused value leaves the field as it was. Reference lists are the exception: they are resized
// and keep the elements that resolved.
struct Setter {
    const RefResolver& resolver;
    FieldSetProblem& problem;

    bool Fail(std::string message, std::string where = {}) {
        problem.where = std::move(where);
        problem.message = std::move(message);
        return false;
    }

    // Needs a number: both callers test is_number() first.
    std::optional<std::int64_t> WholeNumber(const json& value) {
        if (value.is_number_integer()) return value.get<std::int64_t>();
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        const double d = value.get<double>();
        // 2.0 counts as whole and 2.5 does not. The 9e18 limit keeps the cast below the int64
        // maximum of about 9.22e18.
        if (std::trunc(d) != d || std::fabs(d) > 9e18) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }

    bool SetInt(int& out, const json& value) {
        if (!value.is_number()) return Fail(ExpectedGot("a whole number", value));
        const std::optional<std::int64_t> whole = WholeNumber(value);
        if (!whole) return Fail("expected a whole number, got " + value.dump());
        // Refuses what the narrowing cast would change, such as 3000000000 for a 32-bit int.
        if (!std::in_range<int>(*whole)) return Fail("number out of range: " + value.dump());
        out = static_cast<int>(*whole);
        return true;
    }

    bool SetFloat(float& out, const json& value) {
        if (!value.is_number()) return Fail(ExpectedGot("a number", value));
        const double d = value.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return Fail("number out of range: " + value.dump());
        out = static_cast<float>(d);
        return true;
    }

    bool SetEnum(EnumField& out, const json& value) {
        if (value.is_string()) {
            const auto& name = value.get_ref<const std::string&>();
            // The position in `names` is the member's value, and the match is exact, including
            // case.
            for (std::size_t i = 0; i < out.names.size(); ++i) {
                if (out.names[i] != name) continue;
                out.set(static_cast<int>(i));
                return true;
            }
            std::string known;
            for (std::string_view n : out.names) known += (known.empty() ? "" : ", ") + std::string(n);
            return Fail("unknown member \"" + name + "\" (one of: " + known + ")");
        }
        if (value.is_number()) {
            const std::optional<std::int64_t> whole = WholeNumber(value);
            // Only numbers that have a name pass: with three members, 0, 1 and 2.
            if (!whole || *whole < 0 || static_cast<std::size_t>(*whole) >= out.names.size())
                return Fail("no member with value " + value.dump());
            out.set(static_cast<int>(*whole));
            return true;
        }
        return Fail(ExpectedGot("a member name or its number", value));
    }

    // Resolves one reference text into `slot`; null clears it.
    bool SetRef(RefBase& slot, const json& value, std::string where = {}) {
        // Handled before the resolver check, so a reference can be cleared even where none can be
        // set.
        if (value.is_null()) {
            slot.Reset();
            return true;
        }
        if (!value.is_string()) return Fail(ExpectedGot("a reference text or null", value), std::move(where));
        const auto& text = value.get_ref<const std::string&>();
        if (!resolver) return Fail("bad reference \"" + text + "\": references cannot be set here", std::move(where));
        std::string why;
        Object* target = resolver(text, slot, why);
        // The resolver comes from the caller and may return any object, so its result is tested
        // against the slot once more before it is stored.
        if (target && !slot.Accepts(target)) {
            target = nullptr;
            why = "the target does not fit this field";
        }
        if (!target) return Fail("bad reference \"" + text + "\": " + why, std::move(where));
        slot.Reset(target);
        return true;
    }

    bool SetRefList(RefListBase& list, const json& value) {
        if (!value.is_array()) return Fail(ExpectedGot("an array of reference texts", value));
        // The list takes the array's length first, so every index has a slot to resolve into and
        // an empty array empties the list.
        list.Resize(value.size());
        // The elements that resolve keep their targets; the first bad one is reported.
        std::optional<FieldSetProblem> first;
        for (std::size_t i = 0; i < value.size(); ++i) {
            RefBase& slot = list.At(i);
            if (SetRef(slot, value[i], "[" + std::to_string(i) + "]")) continue;
            // SetRef() leaves a refused slot alone, so without this the target from before would
            // stay in the list.
            slot.Reset();
            if (!first) first = problem;
        }
        // Each later failure overwrites `problem`. With bad elements 1 and 3 this puts back the
        // report for "[1]".
        if (first) problem = *first;
        return !first;
    }

    // Picks the conversion from the field's C++ type; the last branch is the list of strings. The
    // JSON type must fit as it is: "1" is not taken for a number, nor 1 for true.
    template <class T>
    bool Set(T& field, const json& value) {
        using V = Plain<T>;
        std::string why;
        if constexpr (std::is_same_v<V, bool>) {
            if (!value.is_boolean()) return Fail(ExpectedGot("true or false", value));
            field = value.get<bool>();
        } else if constexpr (std::is_same_v<V, int>) {
            return SetInt(field, value);
        } else if constexpr (std::is_same_v<V, float>) {
            return SetFloat(field, value);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!value.is_string()) return Fail(ExpectedGot("a string", value));
            field = value.get<std::string>();
        } else if constexpr (std::is_same_v<V, glm::vec2>) {
            float v[2];
            if (!ReadNumbers(value, 2, v, "[x, y]", why)) return Fail(why);
            field = {v[0], v[1]};
        } else if constexpr (std::is_same_v<V, glm::vec3>) {
            if (!ReadJsonVec3(value, field, why)) return Fail(why);
        } else if constexpr (std::is_same_v<V, glm::quat>) {
            float v[3];
            if (!ReadNumbers(value, 3, v, "Euler degrees [x, y, z]", why)) return Fail(why);
            field = Euler(v[0], v[1], v[2]);
        } else if constexpr (std::is_same_v<V, Color>) {
            if (!ReadJsonColor(value, field, why)) return Fail(why);
        } else if constexpr (std::is_same_v<V, EnumField>) {
            return SetEnum(field, value);
        } else if constexpr (std::is_same_v<V, RefBase>) {
            return SetRef(field, value);
        } else if constexpr (std::is_same_v<V, RefListBase>) {
            return SetRefList(field, value);
        } else {
            if (!value.is_array()) return Fail(ExpectedGot("an array of strings", value));
            // Collected apart and moved in at the end, so one bad element leaves the old list
            // whole.
            std::vector<std::string> list;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string()) return Fail(ExpectedGot("a string", value[i]), "[" + std::to_string(i) + "]");
                list.push_back(value[i].get<std::string>());
            }
            field = std::move(list);
        }
        return true;
    }
};

}  // namespace

// The report is written only on failure, so after FieldSet::ok `problem` still holds whatever the
// caller had in it.
FieldSet SetFieldFromJson(Component& component, std::string_view field, const json& value, FieldSetProblem* problem,
                          const RefResolver& resolver) {
    FieldSetProblem local;
    FieldSetProblem& out = problem ? *problem : local;
    Setter setter{resolver, out};
    bool ok = true;
    const bool found = WithField(component, field, [&](auto& slot) { ok = setter.Set(slot, value); });
    if (!found) {
        out = {{}, "unknown field \"" + std::string(field) + "\" on " + component.TypeName()};
        return FieldSet::unknownField;
    }
    return ok ? FieldSet::ok : FieldSet::badValue;
}

FieldSet SetFieldFromJsonText(Component& component, std::string_view field, std::string_view jsonText,
                              FieldSetProblem* problem, const RefResolver& resolver) {
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    const json value = json::parse(jsonText, nullptr, false);
    if (value.is_discarded()) {
        if (problem) *problem = {{}, "not valid JSON: " + std::string(jsonText)};
        // An unknown field is still reported as such.
        return FieldKindOf(component, field) ? FieldSet::badValue : FieldSet::unknownField;
    }
    return SetFieldFromJson(component, field, value, problem, resolver);
}

}  // namespace tw
