// The menus' champion figure: its three looks and the growing and shrinking of its body as
// it takes and loses the champion panel's focus.
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"
#include "support/Frames.h"
#include "ui/ChampionPreview.h"

namespace tw {
namespace {

// Builds a preview with a body and two renderers under it, then lets one frame pass, so that each
// test starts from a figure that has already been through an update.
class ChampionPreviewTest : public ::testing::Test {
protected:
    ChampionPreviewTest() : app(Config()) {
        GameObject* root = app.CreateObject("preview");
        preview = root->AddComponent<ChampionPreview>();
        GameObject* body = app.CreateObject("body", root);
        preview->body = body;
        for (const char* part : {"head", "feet"}) {
            auto* r = app.CreateObject(part, body)->AddComponent<MeshRenderer>();
            // Each renderer gets its own material list, so a look has to be applied to both of
            // them.
            r->materials = {"champion_original"};
            preview->championRenderer.emplace_back(r);
        }
        test::StepFrames(app, 1);
    }
    // Static because it is called while app is being constructed, before the other members are
    // initialised.
    static AppConfig Config() {
        AppConfig c;
        c.dataDir = ::testing::TempDir() + "tw-preview";
        return c;
    }
    float Scale() const { return preview->BodyScale(); }

    App app;
    ChampionPreview* preview = nullptr;
};

TEST_F(ChampionPreviewTest, EveryRendererWearsTheLastLookGiven) {
    EXPECT_EQ(ChampionPreviewLook(*preview), "have");
    preview->SetNotHaveMaterial();
    EXPECT_EQ(ChampionPreviewLook(*preview), "nothave");
    preview->SetHiddenMaterial();
    for (const Ref<MeshRenderer>& r : preview->championRenderer)
        EXPECT_EQ(r->GetSharedMaterial()->name, "champion_hidden");
    preview->SetOriginalMaterial();
    EXPECT_EQ(ChampionPreviewLook(*preview), "have");
}

// From 1 to 2 takes half of scaleDuration (0.1 s): a few frames, never an instant jump.
TEST_F(ChampionPreviewTest, FocusGrowsTheBodyToTwiceItsSizeInAFewFrames) {
    preview->SclaeUpChampionPreview();
    // No frame has been stepped yet, so the call itself must already move the scale. At an even
    // pace over 0.1 s one frame would add a sixth, giving about 1.17, which is under the limit of
    // 1.2.
    EXPECT_GT(Scale(), 1.0f);
    EXPECT_LT(Scale(), 1.2f);
    // Twelve frames are 0.2 s, twice the time the growth needs.
    test::StepFrames(app, 12);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    EXPECT_FLOAT_EQ(preview->body->transform.localScale.y, 2.0f);
}

TEST_F(ChampionPreviewTest, FocusingTwiceAtOnceEndsEnlarged) {
    // The shrinking is asked for first and must not win over the growing asked for in the same
    // frame.
    preview->ScaleDownChampionPreview();
    preview->SclaeUpChampionPreview();
    test::StepFrames(app, 12);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
}

TEST_F(ChampionPreviewTest, LosingTheFocusHalfwayTurnsBackFromTheScaleReached) {
    preview->SclaeUpChampionPreview();
    test::StepFrames(app, 2);
    const float reached = Scale();
    // Makes sure the growth is really under way but unfinished, since otherwise the turn below
    // would prove nothing.
    ASSERT_GT(reached, 1.0f);
    ASSERT_LT(reached, 2.0f);
    preview->ScaleDownChampionPreview();
    EXPECT_LT(Scale(), reached) << "it turns at once, without a jump to 2";
    test::StepFrames(app, 12);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace tw
