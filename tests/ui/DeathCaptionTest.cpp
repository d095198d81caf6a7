/*
 * Builds a camera rig with a main and a death camera and a caption on a disabled canvas, then asks
 * for the draw list of each picture. The rig decides which camera counts as the death camera, so
 * both cameras are assigned to it before any list is requested. Only the death camera's list may
 * hold the caption; the main camera and a null caption must give an empty list, and the ordinary
 * screen list must not contain it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/Frames.h"
#include "ui/DeathPicture.h"

namespace tw {
namespace {

// The caption lives on a canvas switched off for the screen and shows only in the death
// camera's picture.
TEST(DeathCaptionTest, DrawnIntoTheDeathCameraOnlyAndNeverOnTheScreen) {
    AppConfig config;
    config.dataDir = ::testing::TempDir() + "tw-death-caption";
    App app(config);
    GameObject* rigObject = app.CreateObject("Rig");
    auto* rig = rigObject->AddComponent<CameraController>();
    auto* main = app.CreateObject("Main", rigObject)->AddComponent<Camera>();
    auto* death = app.CreateObject("Death", rigObject)->AddComponent<Camera>();
    rig->mainCamera = main;
    rig->deathCamera = death;

    GameObject* canvasObject = app.CreateObject("DeathCaption");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetEnabled(false);
    canvasObject->AddComponent<CanvasScaler>();
    GameObject* textObject = app.CreateObject("text", canvasObject);
    textObject->AddComponent<RectTransform>()->sizeDelta = {600, 120};
    auto* caption = textObject->AddComponent<Text>();
    // Two lines, of which the check below looks for the first alone: a text item whose first run
    // is exactly "#kobble", without the line break or the number.
    caption->text = "#kobble\n12";
    test::StepFrames(app, 1);

    auto hasCaption = [](const UiDrawList& list) {
        return std::any_of(list.items.begin(), list.items.end(), [](const UiDrawItem& i) {
            return i.kind == UiDrawKind::text && !i.runs.empty() && i.runs.front().text == "#kobble";
        });
    };
    EXPECT_TRUE(hasCaption(DeathCaptionDrawList(rig, caption, *death, {1024, 1024})));
    EXPECT_TRUE(DeathCaptionDrawList(rig, caption, *main, {1024, 1024}).items.empty());
    EXPECT_TRUE(DeathCaptionDrawList(rig, nullptr, *death, {1024, 1024}).items.empty());
    EXPECT_FALSE(hasCaption(CollectUiDrawList({790, 1136}))) << "the screen never shows it";
}

}  // namespace
}  // namespace tw
