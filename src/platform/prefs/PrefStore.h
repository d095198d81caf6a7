#pragma once
// The preference store: small settings by key (integers, floats, strings), kept in one
// JSON file in the data folder and written only when Save() is called.
//
// Each entry keeps the type it was set with. A getter of another type returns its default
// (an int read with GetFloat gives the float default), and a setter of another type
// replaces the entry along with its type.
//
// An entry that cannot be read (a value of the wrong type) is dropped with a developer-log
// line and the others are kept. A file that cannot be read at all is never overwritten: it is moved aside to
// "<file>.unreadable-YYYYMMDD-HHMMSS" (a suffix -2, -3, ... when that name is taken), one
// developer-log line names both paths, and the store starts empty. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace tw {

using PrefValue = std::variant<int, float, std::string>;
using PrefEntries = std::map<std::string, PrefValue, std::less<>>;

class PrefStore {
public:
    // Loads the file at once; see Load().
    explicit PrefStore(std::filesystem::path file);

    // Replaces every entry with the file's. A missing file reads as empty. Returns false
    // when the file was there but unreadable (it has been moved aside).
    bool Load();
    // Writes every entry, atomically: a failed or interrupted save leaves the previous file
    // intact. Returns false, with a log line, when the file cannot be written.
    bool Save();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    // A value that is not finite cannot be stored; it is refused with a log line.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every entry, in key order.
    const PrefEntries& Entries() const { return entries_; }
    const std::filesystem::path& File() const { return file_; }
    // Moves on whenever the entries of any store change (set, deleted or loaded), so a reader
    // asked every frame may keep what it read until then.
    static std::uint64_t Changes() { return changes_; }

private:
    template <class T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, PrefValue value);
    bool KeepAside(const std::string& reason);

    std::filesystem::path file_;
    PrefEntries entries_;
    // Set when an unreadable file could not be moved aside: saving would destroy it.
    bool saveBlocked_ = false;
    static inline std::uint64_t changes_ = 0;
};

}  // namespace tw
