#pragma once
// Where a player's data lives when no folder is given: $XDG_DATA_HOME/tumblewalk, else
// ~/.local/share/tumblewalk. Never a shared folder such as /tmp, which any local user can
// prepare in advance.
#include <optional>
#include <string>

namespace tw {

// From the environment's values (null when unset) and the home folder of the password
// database (null when there is none). A relative XDG_DATA_HOME is ignored, as the XDG
// base-directory rules ask. None when no home can be found.
std::optional<std::string> UserDataFolder(const char* xdgDataHome, const char* home, const char* passwordHome);

// The same for this process: its environment and its user's entry in the password database.
std::optional<std::string> UserDataFolder();

}  // namespace tw
