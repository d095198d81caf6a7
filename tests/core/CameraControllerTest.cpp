/*
 * Drives a camera rig through app frames and measures where it, its pivot and its camera end up.
 * The fixture adds the rig to the champion's play scene and hands it that champion as target. Most
 * tests place the rig, change the champion or the play state, step the app and compare positions,
 * so the rig's own updates do the work between set-up and check. The zoom and swing tests start a
 * timed animation, then start another before it ends to see which one drives the camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/ChampionFixture.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/Math.h"

namespace tw::test {
namespace {

class CameraRig : public ChampionScene {
protected:
    // The base set-up has to run first: it creates the champion that the rig takes as its target.
    void SetUp() override {
        ChampionScene::SetUp();
        GameObject* root = app.CreateObject("Rig");
        rig = root->AddComponent<CameraController>();
        // The pivot hangs under the rig and the camera under the pivot, so a shift or turn of the
        // pivot changes the picture while the rig stays put.
        GameObject* pivot = app.CreateObject("Pivot", root);
        rig->pivot = pivot;
        camera = app.CreateObject("Main", pivot)->AddComponent<Camera>();
        rig->mainCamera = camera;
        rig->SetTarget(champion);
        LayRow(6);
    }

    CameraController* rig = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraRig, DefaultsOfANewRig) {
    const CameraController fresh;
    EXPECT_EQ(fresh.mainAngle, glm::vec3(45, 45, 0));
    EXPECT_EQ(fresh.championRightUpAngle, glm::vec3(45, 60, 0));
    EXPECT_TRUE(fresh.useSmooth);
    EXPECT_FLOAT_EQ(fresh.smoothing, 5.0f);
    EXPECT_FLOAT_EQ(fresh.camerasize_phone, 8.0f);
    EXPECT_FLOAT_EQ(fresh.camerasize_phone_ready, 6.0f);
    EXPECT_FLOAT_EQ(fresh.camerasize_tablet, 10.0f);
    EXPECT_FLOAT_EQ(fresh.camerasize_tablet_ready, 8.0f);
    EXPECT_FLOAT_EQ(fresh.camerasize_tablet2, 11.0f);
    EXPECT_FLOAT_EQ(fresh.camerasize_tablet2_ready, 9.0f);
}

TEST_F(CameraRig, WithoutSmoothingTheRigSitsOnTheChampionAfterEveryFixedStep) {
    rig->useSmooth = false;
    rig->SetPosition(Node(0, 0));
    champion->MoveChampion(champion->origin, Node(1, 0), MoveType::walk, false);
    // A walk lasts 0.18 s, about eleven frames, so twenty cover the move and the rest after it.
    for (int i = 0; i < 20; ++i) {
        StepFrames(app, 1);
        const glm::vec3 d = rig->transform().position() - champion->transform().position();
        // Frames may move the champion after the last fixed step; never by more than a walk's frame.
        EXPECT_LT(glm::length(d), 0.2f);
    }
}

TEST_F(CameraRig, SmoothFollowClosesAShareOfTheGapEachStep) {
    // Four cells behind the champion, so there is a clear gap to close.
    rig->SetPosition(Node(-4, 0));
    const float before = rig->transform().position().x;
    StepSeconds(app, 0.02f);
    const float after = rig->transform().position().x;
    const float target = champion->transform().position().x;
    // Smoothing 5 times a fixed step of 0.02 s is a share of 0.1. Two steps would close 1 - 0.9 *
    // 0.9 = 0.19, outside the tolerance.
    EXPECT_NEAR((after - before) / (target - before), 5.0f * 0.02f, 0.02f);
}

// Fixed steps (50 a second) and frames (60) do not line up: a camera moved only in the fixed
// step would stand still on every sixth frame. The picture moves on every frame instead.
TEST_F(CameraRig, WhileTheChampionWalksThePictureMovesOnEveryFrameAndEvenly) {
    LayRow(12);
    rig->SetPosition(Node(0, 0));
    std::vector<float> motion;
    glm::vec3 last = camera->transform().position();
    for (int frame = 0; frame < 150; ++frame) {
        // The next walk starts as soon as the last has landed, so pauses between cells do not pass
        // for camera stalls.
        if (!champion->isMoving && champion->origin.x < 10)
            champion->MoveChampion(champion->origin, champion->origin + Node(1, 0), MoveType::walk, false);
        StepFrames(app, 1);
        const glm::vec3 now = camera->transform().position();
        motion.push_back(glm::length(now - last));
        last = now;
    }
    // From the first frame that moves to the last the champion is still walking, every frame moves,
    // and no frame moves less than half of the frames beside it.
    const auto first = std::find_if(motion.begin(), motion.end(), [](float m) { return m > 1e-5f; });
    ASSERT_NE(first, motion.end());
    // With 150 samples, the window of 120 fits as long as the motion begins within the first 30.
    for (auto it = first; it != first + 120; ++it) {
        EXPECT_GT(*it, 1e-5f) << "frame " << (it - motion.begin()) << " stands still";
        if (it != first && it + 1 != motion.end()) {
            // Taking the smaller neighbour lets the speed rise or fall: 0.02, 0.04, 0.09 passes,
            // while 0.09, 0.04, 0.09 fails because 0.04 is under 0.045.
            EXPECT_GT(*it, 0.5f * std::min(*(it - 1), *(it + 1))) << "frame " << (it - motion.begin()) << " hitches";
        }
    }
}

TEST_F(CameraRig, TheViewLeadsTheChampionAlongItsHeadingOnlyDuringARun) {
    rig->lookAhead = 3.0f;
    rig->useSmooth = false;
    rig->SetPosition(Node(0, 0));
    // The heading is set without a move, so the lead measured below comes from the direction
    // alone; up is +z.
    champion->direction = Direction::up;
    pm->playSceneState = PlaySceneState::main;
    StepSeconds(app, 2.0);
    EXPECT_NEAR(glm::length(rig->DrawnPosition() - champion->transform().position()), 0.0f, 1e-3f) << "the title looks at the champion";
    pm->playSceneState = PlaySceneState::play;
    StepSeconds(app, 3.0);
    const glm::vec3 lead = rig->DrawnPosition() - champion->transform().position();
    EXPECT_NEAR(lead.z, 3.0f, 0.05f);
    EXPECT_NEAR(lead.x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rig->pivot->transform.position() - rig->transform().position() - lead), 0.0f, 1e-3f)
        << "the pivot carries the camera to the lead; the rig itself stays on the champion";
}

TEST_F(CameraRig, ADeadChampionIsNoLongerFollowed) {
    rig->SetPosition(Node(0, 0));
    champion->isDead = true;
    champion->transform().SetPosition(glm::vec3(3.5f, -2.0f, 0.5f));
    // If the rig still followed, 25 fixed steps at a share of 0.1 would close about 93% of the
    // three-unit gap in x.
    StepSeconds(app, 0.5f);
    EXPECT_FLOAT_EQ(rig->transform().position().x, 0.5f);
}

TEST_F(CameraRig, AfterADeathTheRigStaysAndTheViewGlidesToTheDeathLead) {
    rig->lookAhead = 3.0f;
    rig->deathLead = glm::vec3(-1.5f, 0.0f, -1.0f);
    rig->SetPosition(Node(0, 0));
    champion->direction = Direction::right;
    pm->playSceneState = PlaySceneState::play;
    // Lets the running lead settle ahead of the champion first, so the view has to travel from
    // there to the death lead.
    StepSeconds(app, 3.0);
    champion->isDead = true;
    champion->transform().SetPosition(glm::vec3(0.5f, -6.0f, 0.5f));  // the fall
    const glm::vec3 rigAtDeath = rig->transform().position();
    StepSeconds(app, 3.0);
    EXPECT_EQ(rig->transform().position(), rigAtDeath);
    // Measured from the rig, since the champion has fallen away from it.
    const glm::vec3 lead = rig->DrawnPosition() - rigAtDeath;
    EXPECT_NEAR(lead.x, -1.5f, 0.05f);
    EXPECT_NEAR(lead.z, -1.0f, 0.05f);
}

TEST_F(CameraRig, ANewZoomTakesOverAndReachesItsEndExactly) {
    rig->AnimateCameraSize(6.0f, 8.0f, 0.5f);
    StepSeconds(app, 0.25f);
    const float midway = camera->orthographicSize;
    EXPECT_GT(midway, 6.0f);
    EXPECT_LT(midway, 8.0f);
    // Starts halfway through the first zoom. The ranges do not overlap, so a size of 10 or more
    // one frame later can only come from the second.
    rig->AnimateCameraSize(10.0f, 11.0f, 0.5f);
    StepFrames(app, 1);
    EXPECT_GE(camera->orthographicSize, 10.0f) << "the first zoom was stopped";
    StepSeconds(app, 1.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 11.0f);
}

TEST_F(CameraRig, PivotSwingPlaysAPartOfTheWayAndBothFormsShareOneHandle) {
    const glm::quat from = Euler(rig->mainAngle);
    const glm::quat to = Euler(rig->championRightUpAngle);
    rig->AnimatePivotAngle(from, to, 0.0f, 0.5f, 0.2f);
    StepSeconds(app, 0.5f);
    const glm::quat half = Nlerp(from, to, 0.5f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(rig->pivot->transform.rotation(), half)), 1.0f, 1e-4f);

    rig->AnimatePivotAngle(from, to, 0.0f, 1.0f, 1.0f);
    StepSeconds(app, 0.2f);
    rig->AnimatePivotAngle(kIdentity, 0.3f);  // the continue's swing stops the other
    StepSeconds(app, 1.0f);
    // A w of 1 or -1 is no rotation. Had the first swing gone on, it would have finished by now
    // and left the pivot turned.
    EXPECT_NEAR(std::abs(rig->pivot->transform.rotation().w), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace tw::test
