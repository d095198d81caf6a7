// The path ahead in sight. With the whole game running, a champion in a run on each of the
// four headings, on every UI size and on a tall phone and the usual window, sees the seven
// cells ahead of it on the screen, clear of the HUD: the hearts, the wallet, the pause button,
// the big score with the timer under it, and the step and jump buttons.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "core/GameSetup.h"
#include "core/PlayManager.h"
#include "data/DataTestSupport.h"
#include "data/Startup.h"
#include "data/UISizeType.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/MainPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingPanel.h"
#include "ui/UIManager.h"

namespace tw::test {
namespace {

struct ViewCase {
    const char* name;
    int width, height;
    UISizeType size;
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

// The HUD's pieces as the player sees them. The score is a few digits in the middle of its
// wide box, so it counts as three digits' worth of its text.
std::vector<UiRect> HudRects(UIManager& hud, PlayManager& pm) {
    std::vector<UiRect> rects;
    const auto add = [&rects](const GameObject* o) {
        if (!o) return;
        if (const auto r = ScreenRectOf(*o)) rects.push_back(*r);
    };
    add(hud.container_heart.Get());
    add(hud.text_coin ? hud.text_coin->gameObject().parent() : nullptr);
    add(hud.text_gem ? hud.text_gem->gameObject().parent() : nullptr);
    if (pm.pausePanel && pm.pausePanel->button_pause) add(&pm.pausePanel->button_pause->gameObject());
    add(hud.button_step ? &hud.button_step->gameObject() : nullptr);
    add(hud.button_jump ? &hud.button_jump->gameObject() : nullptr);
    add(hud.text_time ? &hud.text_time->gameObject() : nullptr);
    if (hud.text_score) {
        if (const auto box = ScreenRectOf(hud.text_score->gameObject())) {
            const float unit = box->height / 170.0f;  // canvas units to pixels
            const float w = 3.0f * 0.7f * static_cast<float>(hud.text_score->fontSize) * unit;
            const float h = static_cast<float>(hud.text_score->fontSize) * unit;
            rects.push_back({box->x + (box->width - w) / 2, box->y + (box->height - h) / 2, w, h});
        }
    }
    return rects;
}

class ViewAhead : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewAhead, SevenCellsAheadStandClearOfTheHudInEveryHeading) {
    const ViewCase c = GetParam();
    TempDir data;
    AppConfig config;
    config.dataDir = (data.path() / "data").string();
    config.assetDir = BuiltAssets().string();
    config.seed = 1;
    App app(config);
    RegisterGame(app);
    app.input().SetScreenSize(c.width, c.height);
    app.LoadScene(kStartupScene);
    PlayManager* pm = nullptr;
    ASSERT_TRUE(StepUntil(app, [&] {
        pm = PlayManager::Find();
        return pm && pm->champion && pm->playSceneState == PlaySceneState::main;
    }));
    ASSERT_TRUE(pm->mainPanel && pm->cameraController && pm->uiManager);
    pm->mainPanel->PlayGame(false);
    StepSeconds(app, 1.0);  // the zoom, the swing and the buttons' slide are over
    ASSERT_EQ(pm->playSceneState, PlaySceneState::ready);
    ASSERT_TRUE(pm->settingPanel);
    pm->settingPanel->SetUISize(c.size);  // the HUD canvas, the control area and the play zoom
    StepFrames(app, 2);
    Camera& camera = *pm->cameraController->mainCamera;
    ChampionComponent& champion = *pm->champion;
    const std::vector<UiRect> hud = HudRects(*pm->uiManager, *pm);
    ASSERT_GE(hud.size(), 7u);

    for (const Direction heading : {Direction::right, Direction::up, Direction::left, Direction::down}) {
        champion.direction = heading;
        StepSeconds(app, 3.0);  // the rig's lead swings round to the new heading
        const Node ahead = DirectionOffset(heading);
        for (int k = 1; k <= 7; ++k) {
            const Node cell(ahead.x * k, ahead.y * k);
            // Most of the block's top: its middle and four points towards its corners.
            for (const glm::vec2 d : {glm::vec2(0, 0), glm::vec2(-0.3f, -0.3f), glm::vec2(0.3f, -0.3f),
                                      glm::vec2(-0.3f, 0.3f), glm::vec2(0.3f, 0.3f)}) {
                const glm::vec3 p = camera.WorldToScreenPoint(cell.WorldCenter() + glm::vec3(d.x, 0.0f, d.y));
                const glm::vec2 at(p.x, p.y);
                EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= c.width && at.y <= c.height)
                    << ToString(heading) << ": cell " << k << " ahead is off the screen at " << at.x << "," << at.y;
                for (const UiRect& r : hud)
                    EXPECT_FALSE(r.Contains(at)) << ToString(heading) << ": cell " << k << " ahead is under the HUD at "
                                                 << at.x << "," << at.y << " (" << r.x << "," << r.y << " " << r.width
                                                 << "x" << r.height << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndSizes, ViewAhead,
    ::testing::Values(ViewCase{"Window790x1136Small", 790, 1136, UISizeType::small},
                      ViewCase{"Window790x1136Medium", 790, 1136, UISizeType::medium},
                      ViewCase{"Window790x1136Large", 790, 1136, UISizeType::large},
                      ViewCase{"Phone540x960Small", 540, 960, UISizeType::small},
                      ViewCase{"Phone540x960Medium", 540, 960, UISizeType::medium},
                      ViewCase{"Phone540x960Large", 540, 960, UISizeType::large}),
    [](const ::testing::TestParamInfo<ViewCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tw::test
