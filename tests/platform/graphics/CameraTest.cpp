/*
 * Pins the camera's mapping between world points and pixels with numbers worked out by hand. The
 * fixture's App owns the cameras a test makes, and the 100 x 200 screen is not square, so a mix-up
 * of width and height shows. Screen points count pixels from the lower left corner and carry the
 * distance along the camera's forward axis in z. Later tests turn to what feeds the mapping: the
 * viewport, a target texture, the app's own screen size and the choice of camera.
 */
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/Math.h"

namespace tw {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Camera& MakeCamera(glm::vec3 position, glm::vec3 euler) {
        GameObject* o = app.CreateObject("camera");
        o->transform.localPosition = position;
        o->transform.SetLocalEulerAngles(euler);
        return *o->AddComponent<Camera>();
    }
    App app;
    const glm::ivec2 screen{100, 200};
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, OrthographicMapsTheViewBoxOntoTheScreen) {
    Camera& cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 5;  // 10 units tall; the 1:2 screen makes it 5 wide
    struct Case {
        glm::vec3 world, screen;
    };
    // Size 5 is half the view's height, so half its width is 5 * 100 / 200 = 2.5. The point (2.5,
    // 5, 0) is thus the top right corner, pixel (100, 200), and lies 0 - (-10) = 10 ahead of the
    // camera.
    const Case cases[] = {
        {{0, 0, 0}, {50, 100, 10}},
        {{2.5f, 5, 0}, {100, 200, 10}},    // +x is the picture's right, +y its top
        {{-2.5f, -5, 3}, {0, 0, 13}},      // depth does not move an orthographic point
        {{0, 0, -12}, {50, 100, -2}},      // behind the camera: negative distance
    };
    for (const Case& c : cases) ExpectNear(cam.WorldToScreenPoint(c.world, screen), c.screen);
}

TEST_F(CameraTest, PerspectiveShrinksWithDistance) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.orthographic = false;
    cam.fieldOfView = 90;  // the top edge is as high as the point is far
    ExpectNear(cam.WorldToScreenPoint({0, 4, 4}, screen), {50, 200, 4});
    ExpectNear(cam.WorldToScreenPoint({0, 4, 8}, screen), {50, 150, 8});
    // At distance 4 the view reaches 4 up but 2 to the side, so x = 1 is half way to the edge: 50
    // + 25 = 75.
    ExpectNear(cam.WorldToScreenPoint({1, 0, 4}, screen), {75, 100, 4});  // 1:2 screen: half as wide
}

TEST_F(CameraTest, TiltedCameraLooksAlongItsForwardAxis) {
    for (bool ortho : {true, false}) {
        Camera& cam = MakeCamera({3, 10, -7}, {40, 45, 0});
        cam.orthographic = ortho;
        const glm::vec3 ahead = cam.transform().position() + cam.transform().forward() * 12.0f;
        ExpectNear(cam.WorldToScreenPoint(ahead, screen), {50, 100, 12});
        // The camera's own up and right axes go up and right on the screen.
        const glm::vec3 up = cam.transform().rotation() * glm::vec3(0, 1, 0);
        const glm::vec3 right = cam.transform().rotation() * glm::vec3(1, 0, 0);
        EXPECT_GT(cam.WorldToScreenPoint(ahead + up, screen).y, 100.0f);
        EXPECT_GT(cam.WorldToScreenPoint(ahead + right, screen).x, 50.0f);
    }
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
    for (bool ortho : {true, false}) {
        Camera& cam = MakeCamera({1, 8, -6}, {35, -30, 0});
        cam.orthographic = ortho;
        for (const glm::vec3 world : {glm::vec3(0.5f, 0, 0.5f), glm::vec3(-2, 1, 3), glm::vec3(4, -1, 2)}) {
            // The z of s matters for the way back: a pixel alone stands for a whole line of
            // points, and the distance picks one of them.
            const glm::vec3 s = cam.WorldToScreenPoint(world, screen);
            ExpectNear(cam.ScreenToWorldPoint(s, screen), world, 2e-3f);
            const Ray ray = cam.ScreenPointToRay(glm::vec2(s), screen);
            // The ray is given no distance, so its direction is compared, taken from its own
            // origin towards the point.
            const glm::vec3 toWorld = world - ray.origin;
            ExpectNear(glm::normalize(toWorld), ray.direction, 2e-3f);
        }
    }
}

TEST_F(CameraTest, ViewportAndRenderTextureSetThePixels) {
    Camera& cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam.orthographicSize = 5;
    cam.viewportPosition = {0.5f, 0.0f};
    cam.viewportSize = {0.5f, 0.5f};  // the lower right quarter: 50 x 100, same 1:2 shape
    EXPECT_EQ(cam.PixelRect(screen), glm::ivec4(50, 0, 50, 100));
    ExpectNear(cam.WorldToScreenPoint({0, 0, 0}, screen), {75, 50, 10});

    cam.targetTexture = "preview";
    cam.targetWidth = 256;
    cam.targetHeight = 128;  // the texture, not the screen, sets size and shape
    EXPECT_EQ(cam.PixelSize(screen), glm::ivec2(256, 128));
    // The viewport is still the lower right quarter, yet the view's top right corner lands on
    // (256, 128) and not on (256, 64): it does not apply to a texture. Half the width is now 5 *
    // 256 / 128 = 10.
    ExpectNear(cam.WorldToScreenPoint({10, 5, 0}, screen), {256, 128, 10});
}

TEST_F(CameraTest, DefaultScreenIsTheAppsInputScreen) {
    Camera& cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    app.input().SetScreenSize(400, 300);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {200, 150, 10});
}

TEST_F(CameraTest, CamerasDrawInDepthOrderAndMainPrefersTheTag) {
    Camera& a = MakeCamera({}, {});
    Camera& b = MakeCamera({}, {});
    Camera& c = MakeCamera({}, {});
    a.depth = 2;
    b.depth = -1;
    c.depth = 0;
    c.targetTexture = "rt";
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&b, &c, &a}));
    EXPECT_EQ(Camera::main(), &b);  // the first to draw on the screen
    a.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &a);
    a.gameObject().SetActive(false);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&c}));
    // c is still active, but it draws into a texture and has no tag, so no main camera is left.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace tw
