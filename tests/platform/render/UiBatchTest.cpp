// The UI list as the UI pass draws it: a new texture starts a new batch, the batches go up
// together and are drawn in the list's order, each with its own texture. A later item covers
// an earlier one in another batch, and each sprite shows its own picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/app/App.h"
#include "platform/graphics/Picture.h"
#include "platform/render/OffscreenUiTest.h"

namespace tw {
namespace {

constexpr glm::ivec2 kSize{64, 96};
const Color kBackdrop{0.812f, 0.902f, 0.769f, 1.0f};
const Color kCover{0.1f, 0.8f, 0.2f, 1.0f};

std::string Shipped(const std::string& sprite) { return std::string(TW_TEST_SOURCE_DIR) + "/assets/sprites/" + sprite; }

class UiBatchTest : public test::OffscreenUiTest {
protected:
    void SetUp() override {
        if (!OpenOver(kSize, kBackdrop)) return;
        // In list order: a coin in the upper half, a plain box over its left part, a gem in the
        // lower half. Four batches: the backdrop, the coin, the box, the gem.
        Box("coin", {48, 48}, {0, 20})->GetComponent<Image>()->sprite = Shipped("coin.png");
        Box("cover", {12, 12}, {-8, 20})->GetComponent<Image>()->color = kCover;
        Box("gem", {32, 32}, {0, -24})->GetComponent<Image>()->sprite = Shipped("gem.png");
        test::StepFrames(app, 1);
        host->Present();
        frame = host->renderer().ReadScreenPixels();
    }

    Picture frame;
};

TEST_F(UiBatchTest, LaterItemsCoverEarlierOnesAndEachSpriteShowsItsOwnPicture) {
    ASSERT_FALSE(frame.empty());
    const struct {
        const char* what;
        glm::ivec2 at;  // from the top left
        bool (*looks)(const Color&);
    } cases[] = {
        {"the box over the coin", {24, 28}, [](const Color& c) { return std::abs(c.r - kCover.r) < 0.02f && std::abs(c.g - kCover.g) < 0.02f && std::abs(c.b - kCover.b) < 0.02f; }},
        {"the coin beside the box", {42, 28}, [](const Color& c) { return c.r > c.b + 0.25f && c.g > c.b; }},
        {"the gem", {32, 72}, [](const Color& c) { return c.b > c.r + 0.15f; }},
        {"the backdrop", {4, 92}, [](const Color& c) { return std::abs(c.g - kBackdrop.g) < 0.02f && std::abs(c.r - kBackdrop.r) < 0.02f; }},
    };
    for (const auto& c : cases) {
        const Color got = frame.At(c.at.x, c.at.y);
        EXPECT_TRUE(c.looks(got)) << c.what << " at " << c.at.x << "," << c.at.y << ": " << got.r << " " << got.g << " " << got.b;
    }
}

}  // namespace
}  // namespace tw
