// Many things of one mesh and material go to the GPU as one batch, one instanced draw: each
// must still show where it stands, in its own colour, with the desktop and the ES shaders
// alike.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Picture.h"
#include "platform/render/OffscreenHost.h"

namespace tw {
namespace {

// Blocks one unit wide on a grid of kColumns, seen from the front by an orthographic camera
// kPixelsPerUnit pixels to the unit.
constexpr int kColumns = 20;
constexpr int kPixelsPerUnit = 8;

struct Case {
    const char* name;
    int blocks;
    bool esShaders;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BatchDrawTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ClearMaterials();
        ClearMeshes();
        const Case& c = GetParam();
        rows_ = (c.blocks + kColumns - 1) / kColumns;
        GlRenderer::Options options;
        options.esShaders = c.esShaders;
        std::string error;
        host_ = OffscreenHost::Open(app_, {kColumns * kPixelsPerUnit, rows_ * kPixelsPerUnit}, options, error);
        if (!host_) GTEST_SKIP() << error;
    }
    void TearDown() override {
        host_.reset();
        ClearMaterials();
        ClearMeshes();
    }

    // A colour of its own for every block (steps of 1/16 on each channel, so 8-bit rounding
    // cannot make two alike).
    static Color ColourOf(int block) {
        return {static_cast<float>(block % 16) / 15.0f, static_cast<float>(block / 16 % 16) / 15.0f,
                static_cast<float>(block / 256 % 2), 1.0f};
    }
    glm::vec3 PlaceOf(int block) const {
        const float halfWidth = kColumns * 0.5f, halfHeight = static_cast<float>(rows_) * 0.5f;
        return {static_cast<float>(block % kColumns) + 0.5f - halfWidth, halfHeight - 0.5f - static_cast<float>(block / kColumns),
                0.0f};
    }

    App app_;
    std::unique_ptr<OffscreenHost> host_;
    int rows_ = 1;
};

TEST_P(BatchDrawTest, EveryBlockShowsInItsOwnColourWhereItStands) {
    auto material = std::make_shared<Material>();
    material->name = "flat";
    material->unlit = true;
    AddMaterial(material);
    const int blocks = GetParam().blocks;
    for (int b = 0; b < blocks; ++b) {
        GameObject* o = app_.CreateObject("block" + std::to_string(b));
        o->transform.localPosition = PlaceOf(b);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = "cube";
        r->materials = {"flat"};
        r->color = ColourOf(b);
    }
    GameObject* eye = app_.CreateObject("camera");
    eye->transform.localPosition = {0, 0, -10};
    auto* camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = static_cast<float>(rows_) * 0.5f;
    camera->backgroundColor = Color{0.5f, 0.5f, 0.5f, 1.0f};

    const Picture picture = host_->renderer().ReadCameraPixels(*camera);
    ASSERT_EQ(picture.width, kColumns * kPixelsPerUnit);
    for (int b = 0; b < blocks; ++b) {
        const int x = b % kColumns * kPixelsPerUnit + kPixelsPerUnit / 2;
        const int y = b / kColumns * kPixelsPerUnit + kPixelsPerUnit / 2;
        const Color want = ColourOf(b), got = picture.At(x, y);
        EXPECT_NEAR(got.r, want.r, 1.5f / 255.0f) << "block " << b;
        EXPECT_NEAR(got.g, want.g, 1.5f / 255.0f) << "block " << b;
        EXPECT_NEAR(got.b, want.b, 1.5f / 255.0f) << "block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, BatchDrawTest,
                         ::testing::Values(Case{"one", 1, false}, Case{"many", 300, false}, Case{"manyEs", 300, true}),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tw
