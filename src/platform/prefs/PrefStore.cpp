/*
 * Holds typed settings in memory and moves them to and from one JSON file. Construction runs Load,
 * which parses the file and fills a fresh map through one reader per type; a file rejected as a
 * whole goes to KeepAside, which renames it or, failing that, blocks Save. Getters and setters
 * touch only the map, so changes reach the disk when Save turns the map back into JSON and hands
 * it to WriteFileAtomically. All stores share one change counter.
 */
#include "platform/prefs/PrefStore.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/log/DevLog.h"
#include "platform/prefs/AtomicFile.h"

namespace tw {

namespace {

using nlohmann::json;

// File layout: {"version": 1, "int": {...}, "float": {...}, "string": {...}}. Grouping by
// type keeps each entry's type without relying on how a number happens to be spelled.
constexpr int kFormatVersion = 1;
// The order is shared by position: readers and expected in ReadEntries and groups in WriteEntries
// use the same indexes, so a new type must be added at the same place in each.
constexpr const char* kGroups[] = {"int", "float", "string"};

// The float written as its shortest decimal, so the file reads 0.3 rather than
// 0.30000001192092896 and still reads back as exactly the same float.
double ReadableDouble(float value) {
    char buffer[32];
    // This picks the float overload, which is what makes 0.3f print as "0.3"; a double would print
    // all its digits. No terminator is written, so the parse below is bounded by printed.ptr.
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = value;
    std::from_chars(buffer, printed.ptr, result);
    // Reading goes decimal -> double -> float; fall back to the exact value should that
    // double rounding ever land on a neighbouring float.
    return static_cast<float>(result) == value ? result : static_cast<double>(value);
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// A name beside `file` that no earlier kept-aside file uses.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::filesystem::path base = file;
    base += ".unreadable-" + Timestamp();
    std::error_code ec;
    std::filesystem::path candidate = base;
    // symlink_status does not follow links, so even a dangling link counts as a taken name. The
    // check matters because rename would silently replace an existing file. With the base name and
    // "-2" taken, the result ends in "-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

std::optional<PrefValue> ReadInt(const json& value) {
    // Unsigned values must be tested first, as is_number_integer is true for them too. Read as
    // int64, 18446744073709551615 would wrap to -1 and pass the range check; here it is refused.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (std::in_range<int>(v)) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (std::in_range<int>(v)) return static_cast<int>(v);
    }
    return std::nullopt;
}

// Accepts whole numbers too, so 3 in the float group reads as 3.0f. A magnitude beyond the float
// range, such as 1e39, is refused before the cast, whose result would be undefined.
std::optional<PrefValue> ReadFloat(const json& value) {
    if (!value.is_number()) return std::nullopt;
    const auto v = value.get<double>();
    if (std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

std::optional<PrefValue> ReadString(const json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// Fills `entries` from the parsed document; returns an empty string or what is wrong with the
// file as a whole. One entry that cannot be read (a value of the wrong type, a key given
// twice) is dropped with a log line, and the others are kept.
std::string ReadEntries(const json& doc, PrefEntries& entries, const std::filesystem::path& file) {
    if (!doc.is_object()) return "the top level is not an object";
    using Reader = std::optional<PrefValue> (*)(const json&);
    const Reader readers[] = {ReadInt, ReadFloat, ReadString};
    const char* expected[] = {"an integer", "a float", "a string"};
    for (int g = 0; g < 3; ++g) {
        const auto group = doc.find(kGroups[g]);
        if (group == doc.end()) continue;
        if (!group->is_object()) return std::string("\"") + kGroups[g] + "\" is not an object";
        for (const auto& [key, value] : group->items()) {
            std::optional<PrefValue> entry = readers[g](value);
            std::string problem;
            if (!entry) problem = std::string(kGroups[g]) + "." + key + " is not " + expected[g];
            else if (!entries.emplace(key, std::move(*entry)).second) problem = "\"" + key + "\" appears twice";
            if (!problem.empty()) Log("PrefStore: " + file.string() + ": " + problem + "; dropped that key");
        }
    }
    return {};
}

json WriteEntries(const PrefEntries& entries) {
    json doc = {{"version", kFormatVersion}};
    json groups[3] = {json::object(), json::object(), json::object()};
    for (const auto& [key, value] : entries) {
        // Exactly one of these three tests succeeds, since a variant holds one type at a time.
        if (const int* i = std::get_if<int>(&value)) groups[0][key] = *i;
        if (const float* f = std::get_if<float>(&value)) groups[1][key] = ReadableDouble(*f);
        if (const std::string* s = std::get_if<std::string>(&value)) groups[2][key] = *s;
    }
    for (int g = 0; g < 3; ++g) doc[kGroups[g]] = std::move(groups[g]);
    return doc;
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

bool PrefStore::Load() {
    // Counted before anything can fail, because the entries are cleared even when the file turns
    // out to be unreadable.
    ++changes_;
    entries_.clear();
    saveBlocked_ = false;
    std::error_code ec;
    // A dangling link counts as present here, then fails to open below and is kept aside, not
    // taken for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return true;
    if (std::filesystem::is_directory(file_, ec)) return KeepAside("it is a folder");

    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in) return KeepAside("it cannot be read");

    // With exceptions off, a syntax error yields a discarded value. An empty file ends up here as
    // well.
    const json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return KeepAside("it is not JSON");
    // Read into a separate map, so a malformed later group cannot leave the store half filled from
    // earlier ones.
    PrefEntries read;
    const std::string problem = ReadEntries(doc, read, file_);
    if (!problem.empty()) return KeepAside(problem);
    entries_ = std::move(read);
    return true;
}

bool PrefStore::KeepAside(const std::string& reason) {
    const std::filesystem::path aside = AsideName(file_);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        // Stays set until another Load, so Save keeps refusing even after new values are set.
        saveBlocked_ = true;
        Log("PrefStore: " + file_.string() + " is unreadable (" + reason + ") and could not be kept as " +
            aside.string() + " (" + ec.message() + "); using empty preferences and not saving over it");
    } else {
        saveBlocked_ = false;
        Log("PrefStore: " + file_.string() + " is unreadable (" + reason + "); kept it as " + aside.string() +
            " and started with empty preferences");
    }
    return false;
}

bool PrefStore::Save() {
    if (saveBlocked_) {
        Log("PrefStore: not saving " + file_.string() + ": its unreadable contents were not kept aside");
        return false;
    }
    std::error_code ec;
    // The error code is not examined: if the folder cannot be made, creating the temporary file
    // fails and that error is logged.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::string error;
    if (!WriteFileAtomically(file_, WriteEntries(entries_).dump(2) + "\n", &error)) {
        Log("PrefStore: could not save " + file_.string() + ": " + error);
        return false;
    }
    return true;
}

template <class T>
const T* PrefStore::Find(std::string_view key) const {
    const auto found = entries_.find(key);
    // get_if gives null when the entry holds another type, which the getters treat like a missing
    // key. The pointer refers into the map, so it is used before any change to the entry.
    return found == entries_.end() ? nullptr : std::get_if<T>(&found->second);
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

// Counts as a change even when the new value equals the old one.
void PrefStore::Set(std::string_view key, PrefValue value) {
    ++changes_;
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
}

void PrefStore::SetInt(std::string_view key, int value) { Set(key, value); }

void PrefStore::SetFloat(std::string_view key, float value) {
    // JSON has no form for NaN or infinity; the library would write null, which ReadFloat would
    // drop at the next Load.
    if (!std::isfinite(value)) {
        Log("PrefStore.SetFloat(" + std::string(key) + "): not a finite number, ignored");
        return;
    }
    Set(key, value);
}

void PrefStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PrefStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void PrefStore::DeleteKey(std::string_view key) {
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        entries_.erase(found);
        // Deleting an absent key changes nothing, so the counter stays put.
        ++changes_;
    }
}

void PrefStore::DeleteAll() {
    entries_.clear();
    ++changes_;
}

}  // namespace tw
