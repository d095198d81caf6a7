// Floating labels over the champion: placed once at the camera's picture of a point of the
// world, and gone after their lifetime.
#include <algorithm>

#include "core/ChampionFixture.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Graphic.h"

namespace tw::test {
namespace {

// Adds to the champion scene a camera on a rig and a label template with known offsets. Labels are
// made from the template, so whatever a test changes on it must be set before the label is made.
class FloatingLabel : public ChampionScene {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        ui = pm->uiManager.Get();
        GameObject* rig = app.CreateObject("Rig");
        CameraController* controller = rig->AddComponent<CameraController>();
        GameObject* eye = app.CreateObject("Camera", rig);
        // Set back along z, so that the points used in the tests lie at some distance from the
        // camera.
        eye->transform.SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        camera = eye->AddComponent<Camera>();
        controller->mainCamera = camera;
        pm->cameraController = controller;

        GameObject* label = ui->canvasHudPrefab.Get();
        label->AddComponent<RectTransform>();
        CanvasHud* hud = label->GetComponent<CanvasHud>();
        // This offset of the template is added to the one passed with each call, whereas
        // screenOffset is applied after the projection, in the picture's own units.
        hud->worldOffset = glm::vec3(0.0f, 1.0f, 0.0f);
        hud->screenOffset = glm::vec3(0.0f, 40.0f, 0.0f);
    }

    // Gives the label's own place, which does not include the lift of its lane.
    static glm::vec2 Where(const CanvasHud* label) {
        return label->gameObject().GetComponent<RectTransform>()->anchoredPosition;
    }

    UIManager* ui = nullptr;
    Camera* camera = nullptr;
};

TEST_F(FloatingLabel, TwoLabelsOfOneFrameStackOnTheSamePointAndGoTogether) {
    const glm::vec3 cell(2.5f, 0.0f, 0.5f);
    ui->MakeCanvasMessageHud(cell, "+1", glm::vec3(0.0f, 0.5f, 0.0f), Color::White(), Color::Black());
    ui->MakeCanvasMessageHud(cell, "-1", glm::vec3(0.0f, 0.5f, 0.0f), Color::White(), Color::Black());
    const std::vector<CanvasHud*> labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    // The height of 1.5 is the 0.5 passed in the call plus the 1.0 of the template.
    const glm::vec3 seen = camera->WorldToScreenPoint(cell + glm::vec3(0.0f, 1.5f, 0.0f));
    for (const CanvasHud* label : labels) {
        EXPECT_NEAR(Where(label).x, seen.x, 1e-3f);
        EXPECT_NEAR(Where(label).y, seen.y + 40.0f, 1e-3f);
    }

    // Placed once: the picture may move, the labels stay.
    const glm::vec2 before = Where(labels[0]);
    // Moving the camera changes where the cell appears, so a label that followed its point would
    // no longer equal the place saved before.
    camera->transform().SetPosition(glm::vec3(3.0f, 0.0f, -10.0f));
    // Runs 27 frames, and the 0.1 s below adds 6 more. The template's unchanged lifetime has to
    // end between 0.45 s and 0.55 s, for both labels.
    StepSeconds(app, 0.45);
    ASSERT_EQ(Labels().size(), 2u);
    EXPECT_EQ(Where(Labels()[0]), before);
    StepSeconds(app, 0.1);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(FloatingLabel, ALabelOverAnObjectStartsWhereTheObjectIsNow) {
    // Moved before the label is made, without a frame in between, so the label has to read the
    // position at the moment of the call.
    champion->transform().SetPosition(glm::vec3(4.5f, 0.0f, 0.5f));
    ui->MakeCanvasMessageHud(champion->gameObject(), "+5", glm::vec3(0.0f), Color::White(), Color::Black());
    // The champion's position with only the template's 1.0 added, as the call passes a zero
    // offset.
    const glm::vec3 seen = camera->WorldToScreenPoint(glm::vec3(4.5f, 1.0f, 0.5f));
    ASSERT_EQ(Labels().size(), 1u);
    EXPECT_NEAR(Where(Labels()[0]).x, seen.x, 1e-3f);
    EXPECT_NEAR(Where(Labels()[0]).y, seen.y + 40.0f, 1e-3f);
}

TEST_F(FloatingLabel, TextsOfOneMomentStandClearOfEachOtherAndAFarOneStaysLow) {
    GameObject* prefab = ui->canvasHudPrefab.Get();
    // The height of 80 is what the distance between stacked texts is measured against below.
    prefab->GetComponent<RectTransform>()->sizeDelta = {260.0f, 80.0f};
    GameObject* lane = app.CreateObject("lane", prefab);
    // The lane is a child rectangle that carries the lift. With it, texts can be moved apart while
    // the label's own rectangle stays on the point.
    prefab->GetComponent<CanvasHud>()->lane = lane->AddComponent<RectTransform>();

    const glm::vec3 cell(2.5f, 0.0f, 0.5f);
    for (const char* text : {"-3", "+1", "+5"})
        ui->MakeCanvasMessageHud(cell, text, glm::vec3(0.0f), Color::White(), Color::Black());
    // Eight units to the side, far enough that this text does not collide with the other three and
    // needs no lift.
    ui->MakeCanvasMessageHud(cell + glm::vec3(8.0f, 0.0f, 0.0f), "+1", glm::vec3(0.0f), Color::White(), Color::Black());
    const std::vector<CanvasHud*> labels = Labels();
    ASSERT_EQ(labels.size(), 4u);
    std::vector<float> lifts;
    for (const CanvasHud* label : labels) {
        ASSERT_TRUE(label->lane);
        lifts.push_back(label->lane->anchoredPosition.y);
    }
    // The first three lifts belong to the labels at the shared cell. They are sorted because only
    // the distances matter, not which text went highest.
    std::vector<float> near(lifts.begin(), lifts.begin() + 3);
    std::sort(near.begin(), near.end());
    EXPECT_FLOAT_EQ(near[0], 0.0f);
    // Neighbours must be at least 0.7 of the height apart, which is 56 units for a height of 80.
    // The small tolerance absorbs rounding.
    for (std::size_t i = 1; i < near.size(); ++i) EXPECT_GE(near[i] - near[i - 1], 0.7f * 80.0f - 1e-3f);
    EXPECT_FLOAT_EQ(lifts[3], 0.0f) << "a label far from the others keeps its place";
    // The labels themselves still stand on the point.
    EXPECT_EQ(Where(labels[0]), Where(labels[1]));
}

TEST_F(FloatingLabel, LivesAsLongAsItsTemplateSays) {
    ui->canvasHudPrefab->GetComponent<CanvasHud>()->lifeTime = 1.0f;
    ui->MakeCanvasMessageHud(glm::vec3(0.0f), "+1", glm::vec3(0.0f), Color::White(), Color::Black());
    // With a lifetime of 1 s the label must still be there at 0.9 s and be gone at 1.1 s.
    StepSeconds(app, 0.9);
    EXPECT_EQ(Labels().size(), 1u);
    StepSeconds(app, 0.2);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(FloatingLabel, ALabelBackFromThePoolStartsOverWithItsNewText) {
    GameObject* prefab = ui->canvasHudPrefab.Get();
    prefab->GetComponent<RectTransform>()->sizeDelta = {260.0f, 80.0f};
    GameObject* lane = app.CreateObject("lane", prefab);
    prefab->GetComponent<CanvasHud>()->lane = lane->AddComponent<RectTransform>();
    GameObject* textObject = app.CreateObject("text", lane);
    prefab->GetComponent<CanvasHud>()->text = textObject->AddComponent<Text>();

    const glm::vec3 cell(2.5f, 0.0f, 0.5f);
    // Two labels at one point, so that one of them is lifted before both go back to the pool. A
    // lift left over from this use would then be able to show.
    ui->MakeCanvasMessageHud(cell, "-3", glm::vec3(0.0f), Color::White(), Color::Black());
    ui->MakeCanvasMessageHud(cell, "+1", glm::vec3(0.0f), Color::White(), Color::Black());
    const std::vector<CanvasHud*> first = Labels();
    ASSERT_EQ(first.size(), 2u);
    // Longer than the lifetime, so both labels have ended and can be used again.
    StepSeconds(app, 0.6);
    ASSERT_TRUE(Labels().empty());

    // The same moment again, far off: the labels come back lifted by nothing, with new texts
    // and colours, and live their whole life again.
    const glm::vec3 far = cell + glm::vec3(8.0f, 0.0f, 0.0f);
    // The colours are swapped compared with the first use, so a colour kept from then would be
    // noticed.
    ui->MakeCanvasMessageHud(far, "+7", glm::vec3(0.0f), Color::Black(), Color::White());
    const std::vector<CanvasHud*> again = Labels();
    ASSERT_EQ(again.size(), 1u);
    // Compares pointers: the label must be one of the two components from before and not a fresh
    // copy.
    EXPECT_TRUE(std::find(first.begin(), first.end(), again[0]) != first.end()) << "taken from the pool";
    EXPECT_FLOAT_EQ(again[0]->lane->anchoredPosition.y, 0.0f);
    EXPECT_EQ(again[0]->text->text, "+7");
    EXPECT_EQ(again[0]->text->color, Color::Black());
    const glm::vec3 seen = camera->WorldToScreenPoint(far + glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(Where(again[0]).x, seen.x, 1e-3f);
    // Counted from the second use. A timer that had not been restarted would have ended the label
    // well before this.
    StepSeconds(app, 0.45);
    EXPECT_EQ(Labels().size(), 1u);
    StepSeconds(app, 0.1);
    EXPECT_TRUE(Labels().empty());
}

}  // namespace
}  // namespace tw::test
