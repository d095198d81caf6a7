// A hazard's tell follows the player's settings as they change, though it reads them only then.
#include <gtest/gtest.h>

#include "data/DataTestSupport.h"
#include "data/GameManager.h"
#include "data/Preferences.h"
#include "path/HazardTell.h"
#include "support/Frames.h"

namespace tw::test {
namespace {

class HazardTellSettings : public ::testing::Test {
protected:
    static AppConfig InFolder(const TempDir& dir) {
        AppConfig config;
        config.dataDir = dir.path().string();
        return config;
    }

    void SetUp() override {
        app.BeginConstruction();
        GameObject* trap = app.CreateObject("trap");
        glyph = app.CreateObject("glyph", trap);
        hatch = app.CreateObject("hatch", trap);
        glyph->transform.localPosition.y = 1.5f;
        tell = trap->AddComponent<HazardTell>();
        tell->glyph = glyph;
        tell->hatch = hatch;
        app.EndConstruction();
        tell->warning = true;
        StepFrames(app, 1);
    }

    bool Marked() const { return glyph->activeSelf() && hatch->activeSelf(); }
    bool Unmarked() const { return !glyph->activeSelf() && !hatch->activeSelf(); }

    TempDir dir;
    App app{InFolder(dir)};
    GameObject* glyph = nullptr;
    GameObject* hatch = nullptr;
    HazardTell* tell = nullptr;
};

TEST_F(HazardTellSettings, TheMarksFollowTheTellsSwitchTheFrameAfterItChanges) {
    ASSERT_TRUE(Marked()) << "tells are on by default";
    GameManager::SetHazardTellsActive(false);
    StepFrames(app, 1);
    EXPECT_TRUE(Unmarked());
    EXPECT_FALSE(tell->Shown());
    GameManager::SetHazardTellsActive(true);
    StepFrames(app, 1);
    EXPECT_TRUE(Marked());
    GameManager::SetHazardTellsActive(false);
    Prefs().DeleteAll();  // back to the default, on
    StepFrames(app, 1);
    EXPECT_TRUE(Marked());
    tell->warning = false;
    StepFrames(app, 1);
    EXPECT_TRUE(Unmarked());
}

TEST_F(HazardTellSettings, TheGlyphStopsBobbingOnceReducedMotionIsAskedFor) {
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        StepFrames(app, 1);
        moved = moved || std::abs(glyph->transform.localPosition.y - 1.5f) > 1e-3f;
    }
    EXPECT_TRUE(moved) << "bobs with full motion";
    GameManager::SetReducedMotion(true);
    for (int i = 0; i < 20; ++i) {
        StepFrames(app, 1);
        EXPECT_FLOAT_EQ(glyph->transform.localPosition.y, 1.5f) << "frame " << i;
    }
}

}  // namespace
}  // namespace tw::test
