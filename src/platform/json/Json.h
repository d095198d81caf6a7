#pragma once
// Reading JSON into model classes by member name. A model lists its members once:
//
//     struct Layer {
//         std::string name;
//         int width = 0;
//         std::vector<int> data;
//         template <class V> void Fields(V& v) { v("name", name); v("width", width); v("data", data); }
//     };
//     Layer layer;
//     std::string error;
//     if (!ReadJson(text, layer, &error)) Log(error);
//
// Member types: bool, integers, float, double, std::string, models, enumerations that
// declare their names (below), and std::vector, std::optional and std::map (keyed by
// string or by integer written as a string) of any of these. JSON members the model does
// not list are ignored; members the JSON lacks keep the model's defaults; null is accepted
// only by std::optional (it empties it). A whole-number float such as 48.0 reads into an
// integer. An enumeration is read from its member name; declare, next to the enumeration,
//
//     bool ReadJsonEnum(std::string_view name, Orientation& out);  // false for an unknown name
//
// Errors name the member path and the problem: "layers[2].width: expected a number, got a
// string". On any error the model is left as it was.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tw {

// One value inside a JsonDocument; valid while the document lives.
class JsonValue {
public:
    // `integer` is a number written without a fraction or exponent.
    enum class Kind { null, boolean, integer, number, string, array, object };

    Kind GetKind() const;
    bool GetBool() const;
    // The number as an integer, when it is a whole number that fits.
    std::optional<std::int64_t> GetInteger() const;
    double GetDouble() const;
    std::string_view GetString() const;

    std::size_t Size() const;  // elements of an array
    JsonValue At(std::size_t index) const;
    std::optional<JsonValue> Member(std::string_view name) const;
    std::vector<std::pair<std::string_view, JsonValue>> Members() const;

private:
    friend class JsonDocument;
    explicit JsonValue(const void* node) : node_(node) {}
    const void* node_;  // the parser's node; only Json.cpp knows its type
};

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Replaces the document with the parsed text. On invalid JSON returns false and says
    // where in `error`.
    bool Parse(std::string_view text, std::string* error);
    JsonValue Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace json_detail {

// "path: expected <expected>, got <what value is>".
std::string TypeError(const std::string& path, std::string_view expected, const JsonValue& value);
std::string Problem(const std::string& path, std::string_view problem);
std::string MemberPath(const std::string& path, std::string_view name);
std::string ElementPath(const std::string& path, std::size_t index);
std::string KeyPath(const std::string& path, std::string_view key);
// Why a number does not read as an integer: "expected a whole number" or out of range.
std::string IntegerProblem(const std::string& path, const JsonValue& value);
std::optional<std::int64_t> ParseIntegerKey(std::string_view key);

inline bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};

class FieldReader;

template <class T>
concept Model = requires(T& model, FieldReader& reader) { model.Fields(reader); };

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(std::string_view name, T& out) {
    { ReadJsonEnum(name, out) } -> std::same_as<bool>;
};

template <class T>
bool ReadValue(const JsonValue& value, T& out, const std::string& path, std::string& error);

// What a model's Fields() is called with: reads each listed member that the JSON has.
class FieldReader {
public:
    FieldReader(const JsonValue& object, const std::string& path, std::string& error)
        : object_(object), path_(path), error_(error) {}

    template <class T>
    void operator()(std::string_view name, T& field) {
        if (failed_) return;
        const std::optional<JsonValue> member = object_.Member(name);
        if (!member) return;
        failed_ = !ReadValue(*member, field, MemberPath(path_, name), error_);
    }

    bool Failed() const { return failed_; }

private:
    JsonValue object_;
    const std::string& path_;
    std::string& error_;
    bool failed_ = false;
};

template <class T>
bool ReadValue(const JsonValue& value, T& out, const std::string& path, std::string& error) {
    using Kind = JsonValue::Kind;
    const Kind kind = value.GetKind();
    if constexpr (std::is_same_v<T, bool>) {
        if (kind != Kind::boolean) return Fail(error, TypeError(path, "true or false", value));
        out = value.GetBool();
    } else if constexpr (std::is_integral_v<T>) {
        if (kind != Kind::integer && kind != Kind::number) return Fail(error, TypeError(path, "a number", value));
        const std::optional<std::int64_t> whole = value.GetInteger();
        if (!whole || !std::in_range<T>(*whole)) return Fail(error, IntegerProblem(path, value));
        out = static_cast<T>(*whole);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (kind != Kind::integer && kind != Kind::number) return Fail(error, TypeError(path, "a number", value));
        const double number = value.GetDouble();
        if (number < std::numeric_limits<T>::lowest() || number > std::numeric_limits<T>::max())
            return Fail(error, Problem(path, "number out of range"));
        out = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (kind != Kind::string) return Fail(error, TypeError(path, "a string", value));
        out = std::string(value.GetString());
    } else if constexpr (NamedEnum<T>) {
        if (kind != Kind::string) return Fail(error, TypeError(path, "a name", value));
        T named{};
        if (!ReadJsonEnum(value.GetString(), named))
            return Fail(error, Problem(path, "unknown name \"" + std::string(value.GetString()) + "\""));
        out = named;
    } else if constexpr (IsOptional<T>::value) {
        if (kind == Kind::null) {
            out.reset();
            return true;
        }
        typename T::value_type inner = out ? *out : typename T::value_type{};
        if (!ReadValue(value, inner, path, error)) return false;
        out = std::move(inner);
    } else if constexpr (IsVector<T>::value) {
        if (kind != Kind::array) return Fail(error, TypeError(path, "an array", value));
        T list;
        list.reserve(value.Size());
        for (std::size_t i = 0; i < value.Size(); ++i) {
            typename T::value_type element{};
            if (!ReadValue(value.At(i), element, ElementPath(path, i), error)) return false;
            list.push_back(std::move(element));
        }
        out = std::move(list);
    } else if constexpr (IsMap<T>::value) {
        using Key = typename T::key_type;
        static_assert(std::is_same_v<Key, std::string> || std::is_integral_v<Key>,
                      "JSON maps are keyed by strings or integers");
        if (kind != Kind::object) return Fail(error, TypeError(path, "an object", value));
        T map;
        for (const auto& [name, member] : value.Members()) {
            Key key{};
            if constexpr (std::is_same_v<Key, std::string>) {
                key = std::string(name);
            } else {
                const std::optional<std::int64_t> number = ParseIntegerKey(name);
                if (!number || !std::in_range<Key>(*number))
                    return Fail(error, Problem(path, "key \"" + std::string(name) + "\" is not a whole number"));
                key = static_cast<Key>(*number);
            }
            typename T::mapped_type element{};
            if (!ReadValue(member, element, KeyPath(path, name), error)) return false;
            map.insert_or_assign(std::move(key), std::move(element));
        }
        out = std::move(map);
    } else if constexpr (Model<T>) {
        if (kind != Kind::object) return Fail(error, TypeError(path, "an object", value));
        FieldReader reader(value, path, error);
        out.Fields(reader);
        return !reader.Failed();
    } else {
        static_assert(!sizeof(T), "this type cannot be read from JSON");
    }
    return true;
}

bool ParseDocument(std::string_view text, JsonDocument& document, std::string& error);
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error);
void Report(std::string* error, std::string message);

}  // namespace json_detail

// Fills `model` from a JSON text. Returns false, leaving `model` unchanged and describing
// the problem in `error` (when given), on invalid JSON or a member of the wrong type.
template <class T>
bool ReadJson(std::string_view text, T& model, std::string* error) {
    std::string problem;
    JsonDocument document;
    if (!json_detail::ParseDocument(text, document, problem)) {
        json_detail::Report(error, std::move(problem));
        return false;
    }
    T result = model;
    if (!json_detail::ReadValue(document.Root(), result, std::string(), problem)) {
        json_detail::Report(error, std::move(problem));
        return false;
    }
    model = std::move(result);
    return true;
}

// ReadJson() on a file's text; the error starts with the file's path.
template <class T>
bool ReadJsonFile(const std::filesystem::path& path, T& model, std::string* error) {
    std::string text;
    std::string problem;
    if (!json_detail::ReadTextFile(path, text, problem) || !ReadJson(text, model, &problem)) {
        json_detail::Report(error, path.string() + ": " + problem);
        return false;
    }
    return true;
}

}  // namespace tw
