// The built game in a real window (under Xvfb with Mesa's software renderer when no display
// is set), from an empty data folder, played by the autoplay champion until its first game
// over: the screen then and the death picture it wrote are looked at pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "e2e/RunnerSupport.h"
#include "platform/graphics/Picture.h"
#include "platform/sdl/WindowedHost.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

bool HaveDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }
bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Distinct colours, counted coarsely (16 levels a channel).
std::size_t ColourCount(const Picture& p, int x0, int y0, int x1, int y1) {
    std::set<int> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = p.At(x, y);
            seen.insert(static_cast<int>(c.r * 15.0f) << 8 | static_cast<int>(c.g * 15.0f) << 4 |
                        static_cast<int>(c.b * 15.0f));
        }
    return seen.size();
}

// Pixels within a small distance of a colour.
int PixelsNear(const Picture& p, int x0, int y0, int x1, int y1, const Color& target) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = p.At(x, y);
            if (std::abs(c.r - target.r) < 0.06f && std::abs(c.g - target.g) < 0.06f && std::abs(c.b - target.b) < 0.06f)
                ++n;
        }
    return n;
}

TEST(AutoplayWindow, PlaysToAGameOverWhoseScreenAndDeathPictureAreDrawn) {
    if (!HaveDisplay() && !HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    ScratchFolder folder;
    const fs::path data = folder.path() / "d";
    const fs::path shot = folder.path() / "gameover.png";
    std::string command = "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 ";
    if (!HaveDisplay()) command += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
    command += "'" + std::string(TW_TEST_BINARY) + "' --script - --autoplay-until 20 --seed 1 --data-dir '" +
               data.string() + "'";
    RunnerSession game(command, folder.path() / "err.txt");
    ASSERT_TRUE(game.Send("ready"));
    nlohmann::json d;
    for (int i = 0; i < 120; ++i) {
        game.Send("wait 0.5");
        const auto dump = game.Dump();
        ASSERT_TRUE(dump) << ReadFile(folder.path() / "err.txt");
        d = *dump;
        if (d["state"] == "gameover") break;
    }
    ASSERT_EQ(d["state"], "gameover") << "the autoplay never ended its run";
    EXPECT_GE(static_cast<int>(d["run"]["score"]), 20);
    // The game-over card has slid in before the autoplay's rest is over.
    game.Send("wait 2");
    game.Send("screenshot " + shot.string());
    d = *game.Dump();
    EXPECT_EQ(d["state"], "gameover") << "still on the game-over screen when the picture was taken";
    EXPECT_TRUE(d["files"]["deathcam"]);
    EXPECT_EQ(game.Finish(), 0) << ReadFile(folder.path() / "err.txt");

    std::string error;
    Picture screen;
    ASSERT_TRUE(ReadPicture(shot.string(), screen, error)) << error;
    const WindowedHost::Options window;
    EXPECT_EQ(screen.width, window.width);
    EXPECT_EQ(screen.height, window.height);
    EXPECT_GT(ColourCount(screen, 0, 0, screen.width, screen.height), 40u) << "a drawn screen, not a blank one";

    Picture death;
    ASSERT_TRUE(ReadPicture((data / "cache" / "deathcam.png").string(), death, error)) << error;
    EXPECT_EQ(death.width, 1024);  // the death camera's picture, as the play scene sizes it
    EXPECT_EQ(death.height, 1024);
    EXPECT_GT(ColourCount(death, 0, 0, death.width, death.height), 40u);
    // The caption ("#kobble" over the score) is white text along the bottom left, above a
    // band of the scene's own colours; the same strip at the top holds none of its white.
    const Color caption = Color::White();
    const int band = PixelsNear(death, 36, death.height - 220, death.width / 2, death.height - 36, caption);
    const int top = PixelsNear(death, 36, 36, death.width / 2, 220, caption);
    EXPECT_GT(band, 2000) << "caption pixels in the bottom left";
    EXPECT_GT(band, 10 * top + 500) << "white only where the caption is";
}

}  // namespace
}  // namespace tw::test
