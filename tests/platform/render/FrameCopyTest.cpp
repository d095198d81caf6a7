// The finished frame as it reaches the window: copied whole and unchanged at the frame's size,
// stretched over a framebuffer of another size. The frame is the splash's kind, UI alone, drawn
// before the scene's shaders are built.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>

#include "platform/app/App.h"
#include "platform/graphics/Picture.h"
#include "platform/render/GlUtil.h"
#include "platform/render/OffscreenUiTest.h"

namespace tw {
namespace {

constexpr glm::ivec2 kSize{64, 96};
const Color kBackdrop{0.812f, 0.902f, 0.769f, 1.0f};
const Color kBox{0.9f, 0.2f, 0.1f, 0.5f};  // half see-through, blended over the backdrop

class FrameCopyTest : public test::OffscreenUiTest {
protected:
    void SetUp() override {
        if (!OpenOver(kSize, kBackdrop)) return;
        // The lower left quarter, so that a flipped or shifted copy shows.
        Box("box", glm::vec2(kSize) * 0.5f, -glm::vec2(kSize) * 0.25f)->GetComponent<Image>()->color = kBox;
        test::StepFrames(app, 1);
        host->Present();
    }

    // What the renderer's copy puts on a framebuffer of this size.
    Picture CopiedAt(glm::ivec2 size) {
        gl::Target target;
        EXPECT_TRUE(target.Resize(size.x, size.y, 0, false));
        host->renderer().CopyFrameTo(target.framebuffer, size);
        Picture copy;
        copy.width = size.x;
        copy.height = size.y;
        copy.pixels.resize(static_cast<std::size_t>(size.x * size.y * 3));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
        gl::ReadRgb(0, 0, size.x, size.y, copy.pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return copy;
    }

};

TEST_F(FrameCopyTest, AtTheFramesSizeEveryPixelIsCopiedUnchanged) {
    const Picture frame = host->renderer().ReadScreenPixels();
    ASSERT_FALSE(frame.empty());
    // The box is drawn over the backdrop, so the frame is not one colour.
    ASSERT_NE(frame.At(8, kSize.y - 8).r, frame.At(kSize.x - 8, 8).r);
    const Picture copy = CopiedAt(kSize);
    EXPECT_EQ(copy.pixels, frame.pixels);
}

TEST_F(FrameCopyTest, OntoAnotherSizeTheFrameIsStretched) {
    const Picture frame = host->renderer().ReadScreenPixels();
    const Picture copy = CopiedAt(kSize * 2);
    // Away from the box's edge, every place shows what the frame shows there.
    for (const glm::ivec2 at : {glm::ivec2(8, 8), glm::ivec2(kSize.x - 8, 8), glm::ivec2(8, kSize.y - 8),
                                glm::ivec2(kSize.x - 8, kSize.y - 8)}) {
        const Color want = frame.At(at.x, at.y), got = copy.At(at.x * 2, at.y * 2);
        EXPECT_NEAR(got.r, want.r, 1.5f / 255.0f) << at.x << "," << at.y;
        EXPECT_NEAR(got.g, want.g, 1.5f / 255.0f) << at.x << "," << at.y;
        EXPECT_NEAR(got.b, want.b, 1.5f / 255.0f) << at.x << "," << at.y;
    }
}

}  // namespace
}  // namespace tw
