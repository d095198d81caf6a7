/*
 * Hides the nlohmann JSON library behind light value handles and supports the code that reads
 * typed data from them. JsonDocument owns the parsed tree, and each JsonValue is only a pointer to
 * a node in it, so a handle is good only while the document lives and is not parsed again. Queries
 * check the node's type first and give a default or nothing on a mismatch instead of throwing. The
 * helpers in json_detail build error messages with the path to the value, and load text from
 * files.
 */
#include "platform/json/Json.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tw {

namespace {

using nlohmann::json;

const json& Node(const void* node) { return *static_cast<const json*>(node); }

// One shared null that outlives every document; it stands in for elements out of range and for the
// root of a moved-from document.
const json& NullNode() {
    static const json null;
    return null;
}

}  // namespace

// --- JsonValue -----------------------------------------------------------------------

JsonValue::Kind JsonValue::GetKind() const {
    switch (Node(node_).type()) {
        case json::value_t::boolean: return Kind::boolean;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return Kind::integer;
        case json::value_t::number_float: return Kind::number;
        case json::value_t::string: return Kind::string;
        case json::value_t::array: return Kind::array;
        case json::value_t::object: return Kind::object;
        // Covers null itself and the library's binary and discarded types, which have no kind
        // here.
        default: return Kind::null;
    }
}

bool JsonValue::GetBool() const {
    const json& node = Node(node_);
    return node.is_boolean() && node.get<bool>();
}

std::optional<std::int64_t> JsonValue::GetInteger() const {
    const json& node = Node(node_);
    // Must be tested first, because the library's is_number_integer is true for unsigned values
    // too. 9223372036854775808 is stored unsigned, does not fit, and gives nothing.
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (std::in_range<std::int64_t>(value)) return static_cast<std::int64_t>(value);
    } else if (node.is_number_integer()) {
        return node.get<std::int64_t>();
    } else if (node.is_number_float()) {
        // 2^63 is the first double past the int64 range.
        const double value = node.get<double>();
        // Whole floats count as integers: 3.0 gives 3, while 3.5 gives nothing. The lower bound is
        // included because -2^63 is itself an int64; the range test must precede the cast, which
        // is undefined for values that do not fit.
        if (std::trunc(value) == value && value >= -9.2233720368547758e18 && value < 9.2233720368547758e18)
            return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

double JsonValue::GetDouble() const {
    const json& node = Node(node_);
    // Integers beyond 2^53 may be rounded here; GetInteger keeps them exact.
    return node.is_number() ? node.get<double>() : 0.0;
}

std::string_view JsonValue::GetString() const {
    const json& node = Node(node_);
    // The view points into the tree rather than at a copy. An empty result can mean an empty
    // string or another type; GetKind tells them apart.
    return node.is_string() ? std::string_view(node.get_ref<const std::string&>()) : std::string_view();
}

std::size_t JsonValue::Size() const {
    const json& node = Node(node_);
    return node.is_array() ? node.size() : 0;
}

JsonValue JsonValue::At(std::size_t index) const {
    const json& node = Node(node_);
    // An index past the end gives a null value, not an error.
    return JsonValue(node.is_array() && index < node.size() ? &node[index] : &NullNode());
}

// An absent member gives nothing, while a member written as null gives a value of kind null, so
// callers can tell the two apart.
std::optional<JsonValue> JsonValue::Member(std::string_view name) const {
    const json& node = Node(node_);
    if (!node.is_object()) return std::nullopt;
    const auto found = node.find(name);
    if (found == node.end()) return std::nullopt;
    return JsonValue(&*found);
}

std::vector<std::pair<std::string_view, JsonValue>> JsonValue::Members() const {
    std::vector<std::pair<std::string_view, JsonValue>> members;
    const json& node = Node(node_);
    if (!node.is_object()) return members;
    // Members come in sorted key order, as the library's default object type keeps them, not in
    // the order of the text. The names are views into the tree.
    for (auto it = node.begin(); it != node.end(); ++it) members.emplace_back(it.key(), JsonValue(&it.value()));
    return members;
}

// --- JsonDocument --------------------------------------------------------------------

struct JsonDocument::Impl {
    json root;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because deleting through unique_ptr needs the full type.
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(std::string_view text, std::string* error) {
    // A moved-from document has no Impl; making a new one lets it be used again.
    if (!impl_) impl_ = std::make_unique<Impl>();
    try {
        impl_->root = json::parse(text.begin(), text.end());
        return true;
    } catch (const json::exception& e) {
        // A failed parse leaves a null root, so nothing from an earlier document can be read by
        // mistake.
        impl_->root = nullptr;
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string_view what = e.what();
        if (const std::size_t close = what.find("] "); what.starts_with("[") && close != std::string_view::npos)
            what.remove_prefix(close + 2);
        if (error) *error = "invalid JSON: " + std::string(what);
        return false;
    }
}

JsonValue JsonDocument::Root() const { return JsonValue(impl_ ? &impl_->root : &NullNode()); }

// --- the reader's helpers ------------------------------------------------------------

namespace json_detail {

namespace {

std::string_view KindName(const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonValue::Kind::null: return "null";
        case JsonValue::Kind::boolean: return "true or false";
        case JsonValue::Kind::integer:
        case JsonValue::Kind::number: return "a number";
        case JsonValue::Kind::string: return "a string";
        case JsonValue::Kind::array: return "an array";
        case JsonValue::Kind::object: return "an object";
    }
    return "a value";
}

}  // namespace

std::string Problem(const std::string& path, std::string_view problem) {
    return (path.empty() ? std::string("top level") : path) + ": " + std::string(problem);
}

std::string TypeError(const std::string& path, std::string_view expected, const JsonValue& value) {
    return Problem(path, "expected " + std::string(expected) + ", got " + std::string(KindName(value)));
}

// Expects a number that GetInteger refused: 1.5 is reported as not whole, 1e30 as out of range.
// Any other kind would also be called out of range, so check the kind before.
std::string IntegerProblem(const std::string& path, const JsonValue& value) {
    const double number = value.GetDouble();
    if (value.GetKind() == JsonValue::Kind::number && std::trunc(number) != number)
        return Problem(path, "expected a whole number");
    return Problem(path, "number out of range");
}

// The path helpers nest: member "items" at the top level, then element 2, then member "name" gives
// "items[2].name". An empty path stands for the top level and adds no leading dot.
std::string MemberPath(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string ElementPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string KeyPath(const std::string& path, std::string_view key) {
    return path + "[\"" + std::string(key) + "\"]";
}

std::optional<std::int64_t> ParseIntegerKey(std::string_view key) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole key must be used up, so "12" and "-5" pass but "12a", " 5", "+5" and values beyond
    // int64 do not. Leading zeros are allowed, so "7" and "07" give the same number.
    if (key.empty() || ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return value;
}

bool ParseDocument(std::string_view text, JsonDocument& document, std::string& error) {
    return document.Parse(text, &error);
}

bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::error_code ec;
    // Tested first because on some systems a folder opens like a file and fails only on reading.
    // The error_code form does not throw; if the test itself fails, the open below reports the
    // trouble.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is read straight after the failed open, before another call can change it.
        error = std::string("cannot open (") + std::strerror(errno) + ")";
        return false;
    }
    std::stringstream contents;
    contents << in.rdbuf();
    if (in.bad()) {
        error = "cannot read";
        return false;
    }
    // Assigned only on success, so the caller's text is untouched on failure. An empty file
    // succeeds with empty text.
    text = contents.str();
    return true;
}

void Report(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

}  // namespace json_detail

}  // namespace tw
