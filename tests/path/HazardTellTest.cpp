// A hazard's tell follows the player's settings as they change, though it reads them only then.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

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
    // Not the opposite of Marked: with one mark on and the other off both are false, so a
    // half-switched tell fails either check.
    bool Unmarked() const { return !glyph->activeSelf() && !hatch->activeSelf(); }

    // Has to be declared before the app, whose initializer takes its path. Members are destroyed
    // in reverse order, so the folder also outlives the app.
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
    // No frame runs between these two changes, so the tell must end up with the default that
    // DeleteAll brings back, not with the switch-off written just before.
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
        // Collected over all the frames, since in a single one the glyph may be passing its rest
        // height.
        moved = moved || std::abs(glyph->transform.localPosition.y - 1.5f) > 1e-3f;
    }
    EXPECT_TRUE(moved) << "bobs with full motion";
    GameManager::SetReducedMotion(true);
    for (int i = 0; i < 20; ++i) {
        StepFrames(app, 1);
        // The glyph must be back at its rest height from the first frame on, not merely stop where
        // it was.
        EXPECT_FLOAT_EQ(glyph->transform.localPosition.y, 1.5f) << "frame " << i;
    }
}

// Every shown "!" turns its face to the camera as it is this frame, whatever way its own
// trap faces: when the camera turns, and when another camera takes the place of one that went.
TEST_F(HazardTellSettings, EverySignFacesTheCameraOfTheFrame) {
    app.BeginConstruction();
    GameObject* turned = app.CreateObject("turned trap");
    turned->transform.localRotation = glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0));
    GameObject* otherGlyph = app.CreateObject("glyph", turned);
    auto* other = turned->AddComponent<HazardTell>();
    other->glyph = otherGlyph;
    GameObject* camera = app.CreateObject("camera");
    camera->tag = "MainCamera";
    app.EndConstruction();
    other->warning = true;
    // Compares world rotations, so the sign under the trap turned by 70 degrees has to cancel that
    // turn. The absolute value is needed because a quaternion and its negative are the same
    // rotation; the limit lets through an error of about half a degree.
    const auto facesYaw = [&](float degrees) {
        const glm::quat want = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
        for (const GameObject* sign : {glyph, otherGlyph})
            if (std::abs(glm::dot(sign->transform.rotation(), want)) < 1.0f - 1e-5f) return false;
        return true;
    };
    // The signs must follow the yaw and leave out the tilt. If they copied the 30 degrees as well,
    // the dot product would be the cosine of 15 degrees, about 0.966, and facesYaw would return
    // false.
    const auto lookYaw = [](GameObject* cam, float degrees) {
        cam->transform.localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));  // looks down a little
    };
    lookYaw(camera, 90.0f);
    StepFrames(app, 1);
    EXPECT_TRUE(facesYaw(90.0f));
    lookYaw(camera, -40.0f);
    StepFrames(app, 1);
    EXPECT_TRUE(facesYaw(-40.0f)) << "follows the camera as it turns";
    // The camera goes and is replaced between two frames, so a tell that held on to the first one
    // would not find the new heading.
    DestroyImmediate(camera);
    app.BeginConstruction();
    GameObject* next = app.CreateObject("next camera");
    next->tag = "MainCamera";
    app.EndConstruction();
    lookYaw(next, 150.0f);
    StepFrames(app, 1);
    EXPECT_TRUE(facesYaw(150.0f)) << "follows the camera that took the place of the one gone";
}

}  // namespace
}  // namespace tw::test
