// The game's window keeps its place in the preference store: a first launch writes it, and a
// place left on a screen that is gone comes back onto one, keeping its size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/PrefStore.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Starts the real game binary as a process of its own over a scratch data folder, then judges it
// by the prefs.json found there afterwards.
class WindowMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv gives null for an unset variable, so that is tested before the first character is
        // read; an empty DISPLAY counts as no display.
        const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
        bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
        if (!display && !xvfb) GTEST_SKIP() << "no display and no xvfb-run";
        dir_ = fs::temp_directory_path() / ("tw-window-memory-" + std::to_string(::getpid()));
        // Process ids come round again: a prefs.json left under the same name would make the first
        // launch a second one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The stream is a temporary, so the script is written out and closed before any launch
        // reads it.
        std::ofstream(dir_ / "quit.txt") << "frames 5\nquit\n";
        command_ = "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 ";
        if (!display) command_ += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
        command_ += std::string("'") + TW_TEST_BINARY + "' --seed 1 --data-dir '" + dir_.string() + "' --script '" +
                    (dir_ / "quit.txt").string() + "' >/dev/null 2>&1";
    }
    void TearDown() override { fs::remove_all(dir_); }

    PrefStore Store() const { return PrefStore(dir_ / "prefs.json"); }
    int Launch() const { return std::system(command_.c_str()); }

    fs::path dir_;
    std::string command_;
};

TEST_F(WindowMemoryTest, AFirstLaunchKeepsThePlace) {
    ASSERT_EQ(Launch(), 0);
    const PrefStore prefs = Store();
    EXPECT_EQ(prefs.GetInt("windowWidth"), 540);
    EXPECT_EQ(prefs.GetInt("windowHeight"), 960);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs.GetInt("windowFullscreen", -1), 0);
    EXPECT_TRUE(prefs.HasKey("windowX") && prefs.HasKey("windowY"));
}

TEST_F(WindowMemoryTest, APlaceOffEveryScreenComesBackOntoOne) {
    {
        // The inner scope ends this store before the game starts on the same file; the one read
        // afterwards is built anew.
        PrefStore prefs = Store();
        const std::pair<const char*, int> kept[] = {
            {"windowX", 9000}, {"windowY", 100}, {"windowWidth", 400}, {"windowHeight", 700}, {"windowFullscreen", 0}};
        for (const auto& [key, value] : kept) prefs.SetInt(key, value);
        ASSERT_TRUE(prefs.Save());
    }
    ASSERT_EQ(Launch(), 0);
    const PrefStore prefs = Store();
    EXPECT_EQ(prefs.GetInt("windowWidth"), 400) << "the size is the player's";
    EXPECT_EQ(prefs.GetInt("windowHeight"), 700);
    const int x = prefs.GetInt("windowX", -1), y = prefs.GetInt("windowY", -1);
    EXPECT_GE(x, 0);
    // On the virtual screen, 1280 wide, x stays under 1216: more than 64 pixels remain between the
    // window's left edge and the screen's right.
    EXPECT_LT(x, 1280 - 64);
    EXPECT_GE(y, 0);
    EXPECT_LT(y, 1024 - 64);
}

}  // namespace
}  // namespace tw
