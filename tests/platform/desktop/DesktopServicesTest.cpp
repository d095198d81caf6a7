/*
 * Covers how the desktop build opens links, starts programs, finds the pictures folder and shares
 * a picture, first one function at a time and then wired into an App. Launcher and clipboard are
 * passed in as functions, which lets the tests record what would be launched or copied without
 * touching the real desktop. Files are real but live in a temporary folder for each test. The last
 * test also changes environment variables, which belong to the whole process.
 */
#include "platform/desktop/DesktopServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/App.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The process id and test name keep parallel runs apart, and a folder left by an earlier run is
// emptied first. It must be called while a test is running, as there is no current test otherwise.
// A second call in the same test returns the same path and wipes what the first one held.
fs::path TempDir() {
    const fs::path dir = fs::temp_directory_path() /
                         ("tw-desktop-" + std::to_string(getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A file that cannot be opened reads as an empty string, without an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scheme may be in any case but needs something after it, and spaces and control characters
// are refused anywhere in the link. A leading dash is refused too, since a program could take it
// for an option. Shell characters are accepted because the link is handed on as one argument.
TEST(OpenUrlTest, OnlyWebAndMailLinksAreOpenable) {
    for (const char* ok : {"https://example.com", "http://a", "HTTPS://Example.com/x?y=1#z", "mailto:hello@studio.example",
                           "mailto:a@b.example?subject=Hi", "https://x.example/$(id);`id`|&"})
        EXPECT_TRUE(IsOpenableUrl(ok)) << ok;
    for (const char* bad : {"", "https://", "http://", "mailto:", "file:///etc/passwd", "javascript:alert(1)", "ftp://x",
                            "xdg-open", "-https://x", " https://x", "https://x y", "https://x\n", "https://x\t",
                            "https://x\x7f", "httpsx://x", "/usr/bin/xterm", "sh -c ls", "smb://host/share"})
        EXPECT_FALSE(IsOpenableUrl(bad)) << bad;
}

TEST(OpenUrlTest, TheHandlerGetsTheLinkAsOneArgumentAndNoShell) {
    AppConfig config;
    config.dataDir = TempDir().string();
    // OpenUrl is given no app, yet its messages are read from this one's log, so the App is built
    // before the first call.
    App app(config);
    std::vector<std::vector<std::string>> launched;
    const Launcher fake = [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    };
    const std::string tricky = "https://x.example/a;touch${IFS}pwned|$(id)";
    EXPECT_TRUE(OpenUrl(tricky, fake));
    EXPECT_TRUE(OpenUrl("mailto:hello@studio.example", fake));
    ASSERT_EQ(launched.size(), 2u);
    // Exactly two arguments are expected, so a link split at its semicolon or pipe would fail
    // here.
    EXPECT_THAT(launched[0], ElementsAre("xdg-open", tricky));
    EXPECT_THAT(launched[1], ElementsAre("xdg-open", "mailto:hello@studio.example"));

    // Refused links never reach the launcher, and say so in the log.
    EXPECT_FALSE(OpenUrl("file:///etc/passwd", fake));
    EXPECT_EQ(launched.size(), 2u);
    ASSERT_FALSE(app.log().Lines().empty());
    EXPECT_THAT(app.log().Lines().back(), HasSubstr("OpenURL: refused file:///etc/passwd"));

    // A handler that cannot start is a failure, not a crash.
    EXPECT_FALSE(OpenUrl("https://example.com", [](const std::vector<std::string>&) { return false; }));
    EXPECT_THAT(app.log().Lines().back(), HasSubstr("could not start xdg-open"));
    fs::remove_all(config.dataDir);
}

TEST(LaunchDetachedTest, ArgumentsReachTheProgramUntouched) {
    const fs::path dir = TempDir();
    // A shell would expand or split this name; exec hands it over as it is.
    const fs::path target = dir / "a $(echo x);b `id` *";
    ASSERT_TRUE(LaunchDetached({"touch", target.string()}));
    // The launch returns without waiting for the program to finish, so the file may appear later.
    // Polling ends as soon as it exists and gives up after ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(target) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(target));
    // Splitting the name at its spaces would make several files, so the count has to be one.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u);
    fs::remove_all(dir);
}

// The result tells whether the program was started, and an empty argument list or an empty name
// counts as a failure like any other.
TEST(LaunchDetachedTest, AProgramThatCannotStartIsReported) {
    EXPECT_FALSE(LaunchDetached({"tw-no-such-program-anywhere"}));
    EXPECT_FALSE(LaunchDetached({"/nonexistent/dir/prog", "arg"}));
    EXPECT_FALSE(LaunchDetached({}));
    EXPECT_FALSE(LaunchDetached({""}));
}

TEST(PicturesFolderTest, ReadsTheUserDirsFileOrFallsBack) {
    const struct {
        std::optional<std::string> userDirs;  // none: no file
        std::string expect;                   // relative to home unless absolute
    } cases[] = {
        {std::nullopt, "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/My Pictures\"  \n",
         "My Pictures"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"#XDG_PICTURES_DIR=\"$HOME/commented\"\n", "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},      // switched off
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", "Pictures"},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "b"},  // the last one counts
    };
    const fs::path home = TempDir();
    for (const auto& c : cases) {
        // Each case starts without a config folder, or the case with no file would read the one
        // left by the case before.
        fs::remove_all(home / ".config");
        if (c.userDirs) {
            fs::create_directories(home / ".config");
            // The unnamed stream closes at the end of this statement, so the text is on disk
            // before PicturesFolder reads it.
            std::ofstream(home / ".config" / "user-dirs.dirs") << *c.userDirs;
        }
        const fs::path expect = c.expect[0] == '/' ? fs::path(c.expect) : home / c.expect;
        // An empty second argument stands for no config folder given, which leads to .config under
        // home.
        EXPECT_EQ(PicturesFolder(home.string(), ""), expect) << c.userDirs.value_or("(no file)");
    }
    // An explicit config folder is read instead of ~/.config.
    fs::create_directories(home / "cfg");
    std::ofstream(home / "cfg" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n";
    EXPECT_EQ(PicturesFolder(home.string(), (home / "cfg").string()), home / "Elsewhere");
    fs::remove_all(home);
}

// Gives each test a picture on disk and a clipboard that only records. The order of the members
// matters: dir comes first because both paths are built from it, and the constructor's body writes
// the picture once they all exist.
class ShareImageTest : public ::testing::Test {
protected:
    // Only the opening bytes look like a PNG, which is enough because sharing copies the file
    // without decoding it.
    ShareImageTest() { std::ofstream(picture, std::ios::binary) << "\x89PNG fake picture"; }
    ~ShareImageTest() override { fs::remove_all(dir); }

    fs::path dir = TempDir();
    fs::path picture = dir / "deathcam.png";
    fs::path pictures = dir / "Pictures";
    std::vector<std::string> clipboard;
    ClipboardFn toClipboard = [this](std::string text) { clipboard.push_back(std::move(text)); };
};

TEST_F(ShareImageTest, EveryShareIsACopyUnderItsOwnName) {
    std::set<fs::path> saved;
    for (int i = 0; i < 3; ++i) {  // within one second: the same time stamp
        const ShareResult r = ShareImage(picture.string(), "Tumblewalk", "I walked 120 blocks", toClipboard, pictures);
        ASSERT_TRUE(r.ok) << r.notice;
        // The second argument names the subfolder, and the clipboard receives the path of the copy
        // rather than the message text.
        EXPECT_EQ(r.saved.parent_path(), pictures / "Tumblewalk");
        EXPECT_EQ(r.saved.extension(), ".png");
        EXPECT_EQ(r.saved.filename().string().rfind("deathcam-", 0), 0u) << r.saved;
        EXPECT_EQ(ReadFile(r.saved), ReadFile(picture));
        EXPECT_THAT(r.notice, HasSubstr(r.saved.string()));
        ASSERT_EQ(clipboard.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(clipboard.back(), r.saved.string());
        saved.insert(r.saved);
    }
    // A set drops duplicates, so three entries mean that no share reused or overwrote an earlier
    // name.
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_TRUE(fs::exists(picture));  // the original stays for the game
}

TEST_F(ShareImageTest, AMissingPictureSharesNothing) {
    const ShareResult r = ShareImage((dir / "sharecam.png").string(), "s", "t", toClipboard, pictures);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.notice.empty());
    EXPECT_TRUE(clipboard.empty());
    // The source is checked before anything is made, so a failed share leaves no empty folder
    // behind.
    EXPECT_FALSE(fs::exists(pictures));
}

TEST_F(ShareImageTest, AFolderThatCannotBeMadeIsReported) {
    // A plain file holds the folder's name, so no folder can be created at or below that path.
    std::ofstream(dir / "blocked") << "a file where the folder should go";
    const ShareResult r = ShareImage(picture.string(), "s", "t", toClipboard, dir / "blocked");
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.notice, HasSubstr("cannot make"));
    EXPECT_TRUE(clipboard.empty());
}

TEST_F(ShareImageTest, InstalledServicesShareIntoTheUsersPicturesFolder) {
    // HOME may be unset, and building a string from a null pointer is undefined, hence the test
    // first.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Photos\"\n";
    {
        // The inner scope ends the App's life before the environment is put back and before the
        // fixture deletes the folder that holds its data.
        AppConfig config;
        config.dataDir = (dir / "data").string();
        App app(config);
        std::vector<std::string> notices;
        InstallDesktopServices(app, toClipboard, [&](std::string n) { notices.push_back(std::move(n)); });
        ASSERT_TRUE(app.services().share);
        // No folder is passed this time: it is found through the two variables set above, which
        // turns $HOME/Photos into a folder inside the test's own.
        EXPECT_TRUE(app.services().share(picture.string(), "Tumblewalk", "text"));
        ASSERT_EQ(clipboard.size(), 1u);
        EXPECT_EQ(fs::path(clipboard[0]).parent_path(), dir / "Photos" / "Tumblewalk");
        EXPECT_TRUE(fs::exists(clipboard[0]));
        ASSERT_EQ(notices.size(), 1u);
        // The notice shown to the player must also be in the log, word for word.
        const auto lines = app.log().Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), notices[0]), lines.end());
        // Links go through the same checks.
        EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));
    }
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tw
