/*
 * Checks UserDataFolder against a table: an absolute xdgDataHome wins, otherwise home and then
 * passwordHome is used, with /.local/share before the application's folder. Null and empty both
 * count as unset, and with no usable home the result is nullopt.
 */
#include "platform/app/DataFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tw {
namespace {

struct FolderCase {
    const char* xdgDataHome;
    const char* home;
    const char* passwordHome;
    std::optional<std::string> expected;
};

TEST(DataFolder, ThePlayersDataFolderComesFromAnAbsoluteXdgPathOrAHome) {
    const FolderCase cases[] = {
        {"/x/data", "/home/p", "/home/pw", "/x/data/tumblewalk"},
        {"relative/data", "/home/p", "/home/pw", "/home/p/.local/share/tumblewalk"},
        {"", "/home/p", "/home/pw", "/home/p/.local/share/tumblewalk"},
        {nullptr, nullptr, "/home/pw", "/home/pw/.local/share/tumblewalk"},
        {"relative", "", "/home/pw", "/home/pw/.local/share/tumblewalk"},
        {nullptr, nullptr, nullptr, std::nullopt},
        {"relative", nullptr, "", std::nullopt},
    };
    for (const FolderCase& c : cases) {
        // Building a std::string from a null pointer is undefined, so unset values are replaced
        // before they name the case.
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(UserDataFolder(c.xdgDataHome, c.home, c.passwordHome), c.expected);
    }
}

}  // namespace
}  // namespace tw
