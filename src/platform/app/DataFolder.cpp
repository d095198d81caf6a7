/*
 * Tries candidate folders in order and takes the first usable one; the choice works on plain
 * arguments, while the overload without any gathers them from the process.
 */
#include "platform/app/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tw {

namespace {

namespace fs = std::filesystem;

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The current user's home folder as the password database has it.
std::optional<std::string> PasswordHome() {
    // sysconf gives -1 when the system names no limit, and the buffer is then 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found null, so both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    if (!IsSet(found->pw_dir)) return std::nullopt;
    // pw_dir points into the local buffer, so its text must be copied out.
    return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::string> UserDataFolder(const char* xdgDataHome, const char* home, const char* passwordHome) {
    if (IsSet(xdgDataHome) && fs::path(xdgDataHome).is_absolute()) return (fs::path(xdgDataHome) / "tumblewalk").string();
    for (const char* folder : {home, passwordHome})
        if (IsSet(folder)) return (fs::path(folder) / ".local" / "share" / "tumblewalk").string();
    return std::nullopt;
}

std::optional<std::string> UserDataFolder() {
    const char* home = std::getenv("HOME");
    // The password database is asked only when the environment has no home.
    const std::optional<std::string> passwordHome = IsSet(home) ? std::nullopt : PasswordHome();
    // The local optional keeps the c_str() pointer valid throughout the call.
    return UserDataFolder(std::getenv("XDG_DATA_HOME"), home, passwordHome ? passwordHome->c_str() : nullptr);
}

}  // namespace tw
