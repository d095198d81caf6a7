// Renders the demo scene in a real window (under Xvfb with Mesa's software renderer when no
// display is set) through a script, and checks the pictures it wrote against where the
// engine says things are.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "DemoScript.h"
#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Light.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Runs the demo program as a child process under a script, reads back the pictures it wrote, and
// compares their pixels with positions worked out by a second App in this process that loads the
// same scene. The suite's set-up does the main run once and keeps its pictures and output in
// static members, which the windowed tests then only read. Three tests run the demo again with
// other drawing options and measure the result against the picture with shadows on. The last two
// tests stand apart from that run: one takes a headless screenshot, the other parses scripts.
// Screen and widget positions have y going up while picture rows go down, so lookups flip y on the
// way.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// The redirection is added at the end of the text, so error output joins normal output, or follows
// it to /dev/null when the command already sends it there. Lines longer than the buffer arrive in
// pieces and are joined again. The exit code stays -1 when the pipe can't be opened, and is -1
// when the shell does not exit normally.
RunResult RunCommand(const std::string& command) {
    RunResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) r.output += buffer.data();
    // pclose waits for the command to end, so the output is read to its end first; a child still
    // writing could otherwise lose its reader.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Relies on the shell's own "command -v", which exits with 0 just when it finds the name.
bool OnPath(const std::string& program) { return RunCommand("command -v " + program + " >/dev/null").exitCode == 0; }

// Inside single quotes the shell takes spaces and special characters literally. The string itself
// must hold no single quote, which would end the quoting early.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The process id keeps runs at the same time apart, and clearing first drops what an earlier
// process with the same id may have left. The caller gets an existing, empty folder and has to
// remove it.
fs::path TempDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("tw-window-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The demo run that every windowed test looks at: a few frames with shadows, then without.
class DemoWindowTest : public ::testing::Test {
protected:
    // A skip is only noted here, in skip_, and each test acts on it in its own SetUp. A failed
    // assertion leaves this function at once, so later pictures stay empty.
    static void SetUpTestSuite() {
        dir_ = TempDir("demo");
        // A DISPLAY that is set but empty counts as no display.
        const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
        if (!display && !OnPath("xvfb-run")) {
            skip_ = "no display and no xvfb-run";
            return;
        }
        // Where the play button will be, to tap it.
        glm::vec2 play;
        {
            // This app lives only inside the block, so it is gone before the demo starts. The
            // screen size must match the one given to the demo, or the tap would land beside the
            // button.
            App app;
            demo::RegisterDemoScene(app);
            app.input().SetScreenSize(kWidth, kHeight);
            app.LoadScene(demo::kSceneName);
            const UiRect r = demo::WidgetRect("button_play", glm::vec2(kWidth, kHeight));
            // The centre of the button: with x 100 and width 200 the tap is at x 200. There is no
            // flip, because the click goes into the script in the rectangle's own y-up
            // coordinates.
            play = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        }
        const fs::path script = dir_ / "script.txt";
        // The stream is a temporary, so the file is closed and complete before the demo reads it.
        // The order matters: on.png comes after 22 frames and off.png after 24, and the click
        // follows off.png, so that off.png can serve as the "before" picture for clicked.png. The
        // camera pictures come last, with shadows still off.
        std::ofstream(script) << "frames 20\nshadows on\nframes 2\nscreenshot " << (dir_ / "on.png").string()
                              << "\nshadows off\nframes 2\nscreenshot " << (dir_ / "off.png").string() << "\nclick "
                              << play.x << " " << play.y << "\nscreenshot " << (dir_ / "clicked.png").string() << "\npicture "
                              << (dir_ / "preview.png").string() << " Preview Camera\npicture " << (dir_ / "main.png").string()
                              << " Main Camera\nquit\n";
        const RunResult r = RunCommand(DemoCommand("--script " + Quote(script.string())));
        output_ = r.output;
        // The demo exits with 3 when it can't get a suitable window, which is a reason to skip.
        // Any other code but 0 fails the set-up.
        if (r.exitCode == 3) {
            skip_ = "no window with OpenGL 3.3: " + r.output;
            return;
        }
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::string error;
        ASSERT_TRUE(ReadPicture((dir_ / "on.png").string(), on_, error)) << error;
        ASSERT_TRUE(ReadPicture((dir_ / "off.png").string(), off_, error)) << error;
        ASSERT_TRUE(ReadPicture((dir_ / "clicked.png").string(), clicked_, error)) << error;
        ASSERT_TRUE(ReadPicture((dir_ / "preview.png").string(), preview_, error)) << error;
        ASSERT_TRUE(ReadPicture((dir_ / "main.png").string(), mainCamera_, error)) << error;
        ASSERT_EQ(on_.width, kWidth);  // the window's drawable is the size asked for
        ASSERT_EQ(on_.height, kHeight);
    }
    // Runs after the suite's last test, since the tests that draw again write their scripts and
    // pictures into the same folder.
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // tw-demo in a window of the pictures' size: on the display, or on a virtual one, with
    // the software renderer and no leak report from the system's GL and D-Bus libraries.
    static std::string DemoCommand(const std::string& flags) {
        const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
        // Assignments in front of the command reach the demo through xvfb-run too, as child
        // processes inherit the environment.
        std::string command = "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 ";
        // The -a option picks a free display number, so runs side by side don't clash. The virtual
        // screen of 1280x1024 is large enough for the 540x960 window.
        if (!display) command += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
        // The flags go in as they are, so callers quote any path in them beforehand.
        return command + Quote(TW_DEMO_BINARY) + " --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " " + flags;
    }

    // googletest builds a new fixture for each test, so each gets its own app and camera. A skip
    // or a failed assertion here keeps the test body from running.
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        // An empty picture here means the shared set-up failed before it could read the first
        // screenshot.
        ASSERT_FALSE(on_.empty());
        // The same scene, headless, on a screen the size of the pictures.
        demo::RegisterDemoScene(app);
        // Projection and widget layout depend on the screen size, so it is set before the scene
        // loads and taken from the picture itself.
        app.input().SetScreenSize(on_.width, on_.height);
        app.LoadScene(demo::kSceneName);
        camera = Camera::main();
        ASSERT_NE(camera, nullptr);
    }

    // A world point in picture pixels (x from the left, y from the top).
    glm::ivec2 PixelOf(const glm::vec3& world) const {
        // Rounds down first and flips after: at height 960 a y of 0.5 becomes row 959 and 959.2
        // becomes row 0. Using floor rather than a bare cast sends -0.5 to -1, outside the
        // picture, instead of to 0. Nothing is clamped, so a point off the screen gives a pixel
        // off the picture.
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(std::floor(s.x)), on_.height - 1 - static_cast<int>(std::floor(s.y))};
    }
    // Averages a square of pixels, 25 at the default radius, so that one odd pixel doesn't decide
    // a test. The weights add up to 1, so a grey of 0.5 gives 0.5. Bounds aren't checked here: p
    // should lie at least radius pixels inside the picture.
    static float Brightness(const Picture& image, glm::ivec2 p, int radius = 2) {
        float sum = 0;
        int n = 0;
        for (int y = p.y - radius; y <= p.y + radius; ++y)
            for (int x = p.x - radius; x <= p.x + radius; ++x) {
                const Color c = image.At(x, y);
                sum += 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
                ++n;
            }
        return sum / static_cast<float>(n);
    }
    // Red in sun and in shade alike.
    static bool IsRed(const Color& c) { return c.r > 0.3f && c.r > 2.0f * c.g && c.r > 2.0f * c.b; }

    static constexpr int kWidth = 540, kHeight = 960;
    App app;
    // Belongs to the scene in app and is not owned here.
    Camera* camera = nullptr;
    // Static because the fixture object is new for each test while the demo run is shared. A skip_
    // that isn't empty holds the reason for skipping every test of the suite.
    static inline fs::path dir_;
    static inline std::string skip_, output_;
    static inline Picture on_, off_, clicked_, preview_, mainCamera_;
};

TEST_F(DemoWindowTest, RedCubeAppearsWhereTheCameraProjectsItsCentre) {
    const glm::ivec2 centre = PixelOf(demo::DemoLayout().redCube);
    ASSERT_TRUE(IsRed(on_.At(centre.x, centre.y))) << "no red at " << centre.x << "," << centre.y;
    // The red patch around that pixel is the cube's outline, which an orthographic view
    // draws centred on the projected centre of the cube.
    std::vector<char> seen(static_cast<std::size_t>(on_.width * on_.height), 0);
    // A flood fill with its own stack, since recursion over thousands of pixels could go very
    // deep.
    std::vector<glm::ivec2> todo{centre};
    double sx = 0, sy = 0;
    int count = 0;
    while (!todo.empty()) {
        const glm::ivec2 p = todo.back();
        todo.pop_back();
        // Must come before the lookup in seen, because neighbours are pushed without any check and
        // may lie outside the picture.
        if (p.x < 0 || p.y < 0 || p.x >= on_.width || p.y >= on_.height) continue;
        char& mark = seen[static_cast<std::size_t>(p.y * on_.width + p.x)];
        // A pixel can be pushed by several neighbours; the mark makes it count once and lets the
        // loop end.
        if (mark || !IsRed(on_.At(p.x, p.y))) continue;
        mark = 1;
        sx += p.x;
        sy += p.y;
        ++count;
        todo.insert(todo.end(), {p + glm::ivec2(1, 0), p - glm::ivec2(1, 0), p + glm::ivec2(0, 1), p - glm::ivec2(0, 1)});
    }
    // 0.9 units at about 114 pixels a unit.
    EXPECT_GT(count, 8000);
    // The mean position of the red pixels is the patch's centre. The count can't be 0, as the
    // assertion above found red at the starting pixel.
    EXPECT_NEAR(sx / count, centre.x, 4.0);
    EXPECT_NEAR(sy / count, centre.y, 4.0);
}

TEST_F(DemoWindowTest, ShadowsDarkenTheGroundWhenOnAndVanishWhenOff) {
    // Where the sun's ray through a hovering cube meets the ground.
    const glm::vec3 cube = demo::DemoLayout().goldCubes[0];
    const glm::vec3 dir = Light::Sun()->Direction();
    const float groundY = demo::DemoLayout().groundY;
    // Follows the ray until its y equals the ground's. With the cube at y 2, the ground at 0 and
    // dir.y at -0.8, the factor is 2.5 and y ends at 2 - 0.8 * 2.5 = 0. The direction needn't have
    // length 1, but its y must not be 0.
    const glm::vec3 shadowSpot = cube + dir * ((groundY - cube.y) / dir.y);
    const glm::ivec2 spot = PixelOf(shadowSpot);
    // Open ground far from anything, lit in both pictures.
    const Ray ray = camera->ScreenPointToRay(glm::vec2(80.0f, static_cast<float>(on_.height) - 300.0f));
    // The same step along the camera's ray. Projected back by PixelOf, the point returns to about
    // column 80, row 299 in a picture 960 high.
    const glm::vec3 openGround = ray.origin + ray.direction * ((groundY - ray.origin.y) / ray.direction.y);
    const glm::ivec2 open = PixelOf(openGround);

    // Two spots in two pictures tell a shadow from a general change of light: only the spot under
    // the cube may differ between them, and only while shadows are on.
    const float shadowedOn = Brightness(on_, spot), shadowedOff = Brightness(off_, spot);
    const float openOn = Brightness(on_, open), openOff = Brightness(off_, open);
    EXPECT_LT(shadowedOn, 0.85f * shadowedOff) << "no shadow under the cube";
    EXPECT_NEAR(shadowedOff, openOff, 0.02f) << "with shadows off the spot is plain ground";
    EXPECT_NEAR(openOn, openOff, 0.02f) << "shadows darken only where something casts one";
    // Soft but never black.
    EXPECT_GT(shadowedOn, 0.25f);
}

TEST_F(DemoWindowTest, TitleGlyphsSitInTheirRectangleAndTheRichTextRunIsRed) {
    const glm::vec2 screen(on_.width, on_.height);
    const UiRect title = demo::WidgetRect("Title", screen);
    const UiRect panel = demo::WidgetRect("Title Panel", screen);
    ASSERT_GT(title.width, 0.0f);
    // Turns a y-up position into a picture row and, being its own inverse, a row into a y-up
    // position: at height 960, 900 gives 60 and 60 gives 900. The loop bounds use it one way and
    // the title check the other.
    auto top = [&](float y) { return static_cast<float>(on_.height) - y; };
    double whiteX = 0, whiteY = 0, redX = 0;
    int white = 0, red = 0, strays = 0;
    for (int y = static_cast<int>(top(panel.y + panel.height)); y < static_cast<int>(top(panel.y)); ++y)
        for (int x = static_cast<int>(panel.x); x < static_cast<int>(panel.x + panel.width); ++x) {
            const Color c = on_.At(x, y);
            const bool inTitle = title.Contains({static_cast<float>(x), top(static_cast<float>(y))});
            const bool isWhite = c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
            // White inside the panel but outside the title's rectangle means glyphs have spilled
            // over.
            if (isWhite && !inTitle) ++strays;
            if (isWhite) {
                whiteX += x;
                whiteY += y;
                ++white;
            }
            // The extra limit keeps only full-strength red, leaving out the darker blended edges
            // of the glyphs.
            if (IsRed(c) && c.r > 0.85f) {
                redX += x;
                ++red;
            }
        }
    // These two stop the test on failure because the averages below divide by both counts.
    ASSERT_GT(white, 800) << "the white glyphs are missing";
    ASSERT_GT(red, 500) << "the red run is missing";
    EXPECT_EQ(strays, 0);
    // Middle-centre alignment: the block of text sits in the middle, white word before red.
    EXPECT_NEAR(whiteY / white, top(title.y + title.height * 0.5f), 12.0);
    EXPECT_LT(whiteX / white, redX / red);
    // The average weighs each word by its number of pixels, so it can lie off the exact middle
    // even when the layout is right; hence the wide tolerance.
    EXPECT_NEAR((whiteX + redX) / (white + red), title.x + title.width * 0.5f, 60.0);
}

TEST_F(DemoWindowTest, RenderTextureShowsTheCloseUpInItsSprite) {
    const UiRect r = demo::WidgetRect("Preview", glm::vec2(on_.width, on_.height));
    ASSERT_GT(r.width, 50.0f);
    // Takes fractions of the sprite's rectangle, with fy counted from the bottom: 0.94 is near the
    // top edge.
    auto pixel = [&](float fx, float fy) {
        return on_.At(static_cast<int>(r.x + r.width * fx), on_.height - 1 - static_cast<int>(r.y + r.height * fy));
    };
    const Color bg = demo::DemoLayout().previewBackground;
    // A tolerance of 0.02 is about 5 steps of 1/255.
    auto near = [](const Color& a, const Color& b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
    };
    // The close-up camera sees only the figure's layer: background all round it...
    for (const glm::vec2 corner : {glm::vec2(0.06f, 0.06f), glm::vec2(0.94f, 0.06f), glm::vec2(0.06f, 0.94f), glm::vec2(0.94f, 0.94f)})
        EXPECT_TRUE(near(pixel(corner.x, corner.y), bg)) << corner.x << "," << corner.y;
    // ...and the figure, upright: gold hair above, dark boots below.
    int figure = 0;
    // Of 19 samples up the middle line, each one that isn't background adds 1.
    for (int i = 1; i < 20; ++i)
        figure += !near(pixel(0.5f, static_cast<float>(i) / 20.0f), bg);
    EXPECT_GT(figure, 6);
    // Both start outside the range 0 to 1, on the losing side: if either colour is never found,
    // hairY can't be greater than bootY and the check below fails.
    float hairY = -1, bootY = 2;
    for (int i = 1; i < 40; ++i) {
        const float fy = static_cast<float>(i) / 40.0f;
        const Color c = pixel(0.5f, fy);
        // Keeps the highest hair-coloured sample, and the next line the lowest boot-coloured one.
        // Upside down, hair at 0.2 and boots at 0.8 would fail the comparison.
        if (c.r > 0.6f && c.g > 0.4f && c.b < 0.35f) hairY = std::max(hairY, fy);
        if (c.r < 0.35f && c.g < 0.3f && c.b < 0.3f) bootY = std::min(bootY, fy);
    }
    EXPECT_GT(hairY, bootY);
}

TEST_F(DemoWindowTest, SpritesKeepTheirPictureTheRightWayUp) {
    const UiRect r = demo::WidgetRect("Quadrants", glm::vec2(on_.width, on_.height));
    ASSERT_GT(r.width, 20.0f);
    // Screen quarters, sampled well inside each.
    auto quarter = [&](bool top, bool left) {
        const float fx = left ? 0.25f : 0.75f, fy = top ? 0.75f : 0.25f;
        return on_.At(static_cast<int>(r.x + r.width * fx), on_.height - 1 - static_cast<int>(r.y + r.height * fy));
    };
    auto is = [](const Color& c, float red, float green, float blue) {
        return std::abs(c.r - red) < 0.05f && std::abs(c.g - green) < 0.05f && std::abs(c.b - blue) < 0.05f;
    };
    // Four different colours expose any wrong turn: a picture flipped top to bottom would show
    // blue here, a mirrored one green.
    EXPECT_TRUE(is(quarter(true, true), 1, 0, 0));
    EXPECT_TRUE(is(quarter(true, false), 0, 1, 0));
    EXPECT_TRUE(is(quarter(false, true), 0, 0, 1));
    EXPECT_TRUE(is(quarter(false, false), 1, 1, 1));
}

TEST_F(DemoWindowTest, CameraPicturesAreDrawnOnDemandAtTheirTargetsSize) {
    // The close-up's render texture, 256 x 256: its background round the figure.
    ASSERT_EQ(preview_.width, 256);
    ASSERT_EQ(preview_.height, 256);
    const Color bg = demo::DemoLayout().previewBackground;
    // The four corners, each 3 pixels in from the edges, as 252 is 255 - 3.
    for (const glm::ivec2 p : {glm::ivec2(3, 3), glm::ivec2(252, 3), glm::ivec2(3, 252), glm::ivec2(252, 252)}) {
        const Color c = preview_.At(p.x, p.y);
        EXPECT_NEAR(c.r, bg.r, 0.02f);
        EXPECT_NEAR(c.g, bg.g, 0.02f);
        EXPECT_NEAR(c.b, bg.b, 0.02f);
    }
    // The middle must differ from the corner, or a picture of bare background would pass.
    EXPECT_FALSE(preview_.At(128, 128) == preview_.At(3, 3));
    // The caption meant for this camera is in its picture, along the bottom, in its colour.
    int caption = 0;
    for (int y = 256 - 40; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Color c = preview_.At(x, y);
            // The comparison adds 1 for each pixel in the caption's range of colour; the loops
            // cover only the bottom 40 rows.
            caption += c.r > 0.4f && c.r < 0.7f && c.g < 0.3f && c.b < 0.25f;
        }
    EXPECT_GT(caption, 150);
    // The main camera drawn alone: the screen without the widgets. Below the title and
    // away from the moving sparkles, the scene is as on the screen.
    ASSERT_EQ(mainCamera_.width, on_.width);
    ASSERT_EQ(mainCamera_.height, on_.height);
    const glm::ivec2 cube = PixelOf(demo::DemoLayout().redCube);
    // The main camera's picture was drawn later and with shadows off, so this compares the middle
    // of the cube rather than ground that a shadow may cover.
    const Color onScreen = on_.At(cube.x, cube.y), alone = mainCamera_.At(cube.x, cube.y);
    EXPECT_NEAR(alone.r, onScreen.r, 0.02f);
    EXPECT_NEAR(alone.g, onScreen.g, 0.02f);
    const UiRect title = demo::WidgetRect("Title Panel", glm::vec2(on_.width, on_.height));
    const int titleRow = on_.height - 1 - static_cast<int>(title.y + title.height * 0.5f);
    // Four pixels inside the panel's left edge the screen shows the panel and the camera's own
    // picture doesn't, so the two must differ.
    EXPECT_FALSE(mainCamera_.At(static_cast<int>(title.x) + 4, titleRow) == on_.At(static_cast<int>(title.x) + 4, titleRow));
}

TEST_F(DemoWindowTest, TappingThePlayButtonRunsItsAction) {
    EXPECT_NE(output_.find("{\"clicked\":\"button_play\"}"), std::string::npos) << output_;
    // The action changed the score label.
    const UiRect score = demo::WidgetRect("Score", glm::vec2(on_.width, on_.height));
    int changed = 0;
    // Compares with off_ rather than on_, because both pictures here have shadows off and the
    // click lies between them. The bounds turn the label's y-up rectangle into rows, upper edge
    // first.
    for (int y = on_.height - static_cast<int>(score.y + score.height); y < on_.height - static_cast<int>(score.y); ++y)
        for (int x = static_cast<int>(score.x); x < static_cast<int>(score.x + score.width); ++x)
            changed += !(off_.At(x, y) == clicked_.At(x, y));
    EXPECT_GT(changed, 500);
}

// The first frames of the main run again, drawn another way; the picture of frame 22.
RunResult SameFramesAgain(const fs::path& dir, const std::string& name, const std::string& command, Picture& out) {
    // Files are named after the run, so each caller needs a name of its own in the shared folder.
    const fs::path script = dir / (name + ".txt");
    std::ofstream(script) << "frames 20\nshadows on\nframes 2\nscreenshot " << (dir / (name + ".png")).string() << "\nquit\n";
    RunResult r = RunCommand(command + " --script " + Quote(script.string()));
    std::string error;
    // A picture that can't be read adds its error to the output but leaves the exit code at 0. If
    // the caller's picture is still empty, Difference gives 255 and the test fails there.
    if (r.exitCode == 0 && !ReadPicture((dir / (name + ".png")).string(), out, error)) r.output += error;
    return r;
}

// Average difference per channel, in steps of 1/255.
double Difference(const Picture& a, const Picture& b) {
    // Pictures that can't be compared get the largest possible difference, so a check for a small
    // one fails.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 255.0;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
    return sum / static_cast<double>(a.pixels.size());
}

// Pixels with a channel more than `steps` of 1/255 apart: a small patch that came out wrong
// hardly moves the average.
int PixelsApart(const Picture& a, const Picture& b, int steps) {
    // Here -1 means the pictures can't be compared. It would pass an upper limit, so callers must
    // also check that the result is at least 0.
    if (a.pixels.size() != b.pixels.size() || a.channels != b.channels || a.channels <= 0) return -1;
    int count = 0;
    const auto n = static_cast<std::size_t>(a.channels);
    for (std::size_t i = 0; i + n <= a.pixels.size(); i += n)
        for (std::size_t c = 0; c < n; ++c)
            if (std::abs(static_cast<int>(a.pixels[i + c]) - static_cast<int>(b.pixels[i + c])) > steps) {
                ++count;
                // One channel is enough; leaving the loop keeps a pixel from counting up to once
                // per channel.
                break;
            }
    return count;
}

TEST_F(DemoWindowTest, ShadersAlsoBuildAsGlslEsAndDrawTheSame) {
    Picture es;
    const RunResult r = SameFramesAgain(dir_, "es", DemoCommand("--glsl-es"), es);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LT(Difference(es, on_), 1.0);
}

// Each draw's program holds only the features it shows, and flat faces are lit at their
// corners; the one program with every feature, lighting every pixel, must draw the same.
TEST_F(DemoWindowTest, ShaderVariantsDrawWhatTheShaderWithEveryFeatureDraws) {
    Picture full;
    const RunResult r = SameFramesAgain(dir_, "one-shader", DemoCommand("--one-shader"), full);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LT(Difference(full, on_), 0.25);
    // In 518,400 pixels, 40 that are wrong by the full 255 move the average by only about 0.02,
    // far below the limit above, so such pixels are counted separately.
    const int apart = PixelsApart(full, on_, 16);
    EXPECT_GE(apart, 0);
    EXPECT_LT(apart, 40) << "pixels whose light differs";
}

TEST_F(DemoWindowTest, OffscreenRunsDrawWhatTheWindowDraws) {
    Picture offscreen;
    // Builds its command without DemoCommand, so it uses neither a virtual display nor the forced
    // software renderer.
    const RunResult r = SameFramesAgain(dir_, "offscreen",
                                        "ASAN_OPTIONS=detect_leaks=0 " + Quote(TW_DEMO_BINARY) + " --offscreen --size " +
                                            std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                        offscreen);
    // The main run having worked doesn't mean this way of drawing is available, so the demo's code
    // 3 skips here too.
    if (r.exitCode == 3) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LT(Difference(offscreen, on_), 1.0);
}

TEST(DemoHeadlessTest, HeadlessScreenshotIsTheMainCameraBackground) {
    const fs::path dir = TempDir("headless");
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "frames 3\nscreenshot " << (dir / "shot.png").string() << "\nquit\n";
    const RunResult r = RunCommand("ASAN_OPTIONS=detect_leaks=0 " + Quote(TW_DEMO_BINARY) + " --headless --script " + Quote(script.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture shot;
    std::string error;
    ASSERT_TRUE(ReadPicture((dir / "shot.png").string(), shot, error)) << error;
    // No size is passed, so this is the size the demo uses by default.
    EXPECT_EQ(shot.width, 790);
    EXPECT_EQ(shot.height, 1136);
    const Color bg = demo::DemoLayout().background;
    const Color px = shot.At(400, 600);
    // Allows one step of an 8-bit channel, for the rounding when the colour is stored in the file.
    EXPECT_NEAR(px.r, bg.r, 1.0f / 255);
    EXPECT_NEAR(px.g, bg.g, 1.0f / 255);
    EXPECT_NEAR(px.b, bg.b, 1.0f / 255);
    fs::remove_all(dir);
}

TEST(DemoScriptTest, CommandsAndMistakes) {
    std::string error;
    const auto ok = demo::ParseScript(
        "# warm up\nframes 10\n\nshadows off  # compare\nscreenshot a.png\nclick 270 150.5\npicture p.png Preview Camera \nquit\n",
        error);
    ASSERT_TRUE(ok.has_value()) << error;
    // Eight lines give six commands: the comment line and the blank line yield none, and a comment
    // after a command is dropped.
    ASSERT_EQ(ok->size(), 6u);
    EXPECT_EQ((*ok)[0].frames, 10);
    EXPECT_FALSE((*ok)[1].on);
    EXPECT_EQ((*ok)[2].file, "a.png");
    EXPECT_EQ((*ok)[3].point, glm::vec2(270.0f, 150.5f));
    // A camera's name may contain spaces, so it takes the rest of the line, without the trailing
    // space.
    EXPECT_EQ((*ok)[4].camera, "Preview Camera");
    EXPECT_EQ((*ok)[4].file, "p.png");
    // Counts lines of the text, not commands, so that messages point to the right place.
    EXPECT_EQ((*ok)[5].line, 8);

    const std::pair<const char*, const char*> bad[] = {
        {"frames\n", "line 1: frames needs a count of 0 or more"},
        {"frames -2\n", "line 1: frames needs a count of 0 or more"},
        {"frames 2x\n", "line 1: frames needs a count of 0 or more"},
        {"\nshadows maybe\n", "line 2: shadows takes on or off"},
        {"screenshot\n", "line 1: screenshot needs a file"},
        {"screenshot a.png b.png\n", "line 1: too many words"},
        {"quit now\n", "line 1: quit takes nothing"},
        {"click 10\n", "line 1: click needs x and y in pixels"},
        {"click 10 y\n", "line 1: click needs x and y in pixels"},
        {"click 1 2 3\n", "line 1: too many words"},
        {"picture out.png\n", "line 1: picture needs a file and a camera's object"},
        {"jump\n", "line 1: unknown command jump"},
    };
    for (const auto& [text, expected] : bad) {
        EXPECT_FALSE(demo::ParseScript(text, error).has_value()) << text;
        // The same string is used for each bad script, so the exact match also shows that a new
        // message replaces the last one.
        EXPECT_EQ(error, expected) << text;
    }
}

}  // namespace
}  // namespace tw
