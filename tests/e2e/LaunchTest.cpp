// Starting the program where something it needs is missing: a display for the window, a home
// folder for the player's data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Launch {
    int status = -1;
    std::vector<std::string> errorLines;
};

// Runs the program through `env` (`environment` are env's arguments), bounded in time in
// case it wrongly starts for good.
Launch RunProgram(const fs::path& scratch, const std::string& environment, const std::string& args) {
    const fs::path err = scratch / "err.txt";
    const std::string command = "cd '" + scratch.string() + "' && timeout 60 env " + environment + " '" +
                                TW_TEST_BINARY + "' " + args + " < /dev/null > /dev/null 2> '" + err.string() + "'";
    Launch launch;
    const int raw = std::system(command.c_str());
    launch.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);) launch.errorLines.push_back(line);
    return launch;
}

const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

// Without a display the window is not faked offscreen (an invisible game that runs for ever):
// the program stops at once with one line that says so and points to --headless.
TEST(Launch, WithoutADisplayTheGameStopsWithOneClearLine) {
    ScratchFolder tmp;
    const Launch run = RunProgram(tmp.path(), kNoDisplay, "--data-dir '" + (tmp.path() / "d").string() + "'");
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errorLines.size(), 1u) << ::testing::PrintToString(run.errorLines);
    EXPECT_THAT(run.errorLines[0], HasSubstr("no display found"));
    EXPECT_THAT(run.errorLines[0], HasSubstr("--headless"));
}

// A driver named on purpose is still used, whatever it is.
TEST(Launch, ADriverNamedInTheEnvironmentIsStillTried) {
    ScratchFolder tmp;
    const Launch run = RunProgram(tmp.path(), kNoDisplay + " SDL_VIDEODRIVER=dummy",
                                  "--data-dir '" + (tmp.path() / "d").string() + "'");
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.errorLines.empty());
    EXPECT_THAT(run.errorLines.back(), ::testing::Not(HasSubstr("no display found")));
}

// The program itself: a relative XDG_DATA_HOME is ignored for the home's folder, and with no
// home at all it stops with a clear line instead of falling back to a shared folder.
TEST(Launch, WithNoHomeTheProgramStopsAndARelativeXdgPathIsIgnored) {
    ScratchFolder tmp;
    const std::string home = (tmp.path() / "home").string();
    std::ofstream(tmp.path() / "script.txt") << "ready\n";
    const std::string script = "--headless --script '" + (tmp.path() / "script.txt").string() + "'";
    const Launch relative = RunProgram(tmp.path(), "XDG_DATA_HOME=rel HOME='" + home + "'", script);
    EXPECT_EQ(relative.status, 0);
    EXPECT_TRUE(fs::exists(fs::path(home) / ".local/share/tumblewalk/player.db"));
    EXPECT_FALSE(fs::exists(tmp.path() / "rel"));

    // A user the password database does not know, with no HOME: nowhere safe to keep data.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user without a password entry";
    const Launch homeless =
        RunProgram(tmp.path(), "-u HOME -u XDG_DATA_HOME setpriv --reuid=54321 --regid=54321 --clear-groups",
                   script);
    EXPECT_EQ(homeless.status, 1);
    ASSERT_EQ(homeless.errorLines.size(), 1u) << ::testing::PrintToString(homeless.errorLines);
    EXPECT_THAT(homeless.errorLines[0], HasSubstr("home folder"));
    EXPECT_THAT(homeless.errorLines[0], HasSubstr("--data-dir"));
}

}  // namespace
}  // namespace tw::test
