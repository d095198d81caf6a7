#pragma once
// The renderer's demo: a ground, a short path of checkered blocks with a water block, a red
// cube, a row of spinning cubes that share one mesh and material (one instanced draw), a
// voxel figure, a sparkle effect and a few widgets. The window tests build the same scene to
// know where things must appear.
#include <array>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/ui/UiDraw.h"

namespace tw {
class App;
}

namespace tw::demo {

inline constexpr const char* kSceneName = "demo";

// Registers the demo scene with the app (load it with app.LoadScene(kSceneName)).
void RegisterDemoScene(App& app);

// The demo's widgets for a screen of this size, drawn over the scene.
UiDrawList DemoUi(glm::vec2 screen);

// Where the scene and the widgets put things, for the tests.
struct Layout {
    glm::vec3 redCube{0.0f};  // centre of the red cube, which stands on the ground
    std::array<glm::vec3, 4> goldCubes{};  // centres of the hovering cubes, over open ground
    float groundY = 0.0f;     // height of the ground's top
    Color background;
    std::string titleText;    // rich text of the title; its second word is red
    std::string scoreText;
};
const Layout& DemoLayout();
// The title's rectangle and the panel behind it, for a screen of this size.
UiRect TitleRect(glm::vec2 screen);
UiRect TitlePanelRect(glm::vec2 screen);

}  // namespace tw::demo
