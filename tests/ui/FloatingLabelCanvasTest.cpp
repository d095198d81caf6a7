// Floating labels on a scaled HUD canvas: the camera's picture is in screen pixels, the label's
// place in canvas units, and the container they go into may or may not have a rectangle of
// its own (without one it fills its parent).
#include "core/ChampionFixture.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/RectTransform.h"

namespace tw::test {
namespace {

class FloatingLabelOnCanvas : public ChampionScene, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        app.input().SetScreenSize(540, 960);
        ui = pm->uiManager.Get();
        GameObject* rig = app.CreateObject("Rig");
        CameraController* controller = rig->AddComponent<CameraController>();
        GameObject* eye = app.CreateObject("Camera", rig);
        eye->transform.SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        camera = eye->AddComponent<Camera>();
        controller->mainCamera = camera;
        pm->cameraController = controller;

        // A portrait canvas as the game lays it out: 790 units wide on a 540-pixel screen.
        GameObject* canvas = app.CreateObject("HUD");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        GameObject* labels = app.CreateObject("labels", canvas);
        if (GetParam()) labels->AddComponent<RectTransform>()->Stretch();
        ui->container_hud = labels;
        ui->canvasHudPrefab->AddComponent<RectTransform>();
        ui->canvasHudPrefab->GetComponent<CanvasHud>()->worldOffset = glm::vec3(0.0f);
    }

    UIManager* ui = nullptr;
    Camera* camera = nullptr;
};

TEST_P(FloatingLabelOnCanvas, StandsOverItsPointOfTheWorld) {
    const glm::vec3 point(1.5f, 0.5f, 0.5f);
    ui->MakeCanvasMessageHud(point, "+1", glm::vec3(0.0f), Color::White(), Color::Black());
    const std::vector<CanvasHud*> labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    const glm::vec3 seen = camera->WorldToScreenPoint(point);
    const auto where = ScreenRectOf(labels[0]->gameObject());
    ASSERT_TRUE(where.has_value());
    EXPECT_NEAR(where->x + where->width / 2.0f, seen.x, 0.5f);
    EXPECT_NEAR(where->y + where->height / 2.0f, seen.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Containers, FloatingLabelOnCanvas, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "WithItsOwnRectangle" : "FillingItsParent");
                         });

}  // namespace
}  // namespace tw::test
