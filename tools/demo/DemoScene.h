#pragma once
// The renderer's demo: a ground, a short path of checkered blocks with a water block, a red
// cube, a row of spinning cubes that share one mesh and material (one instanced draw), a
// voxel figure with a close-up camera drawing into a render texture, a sparkle effect and a
// canvas of widgets (a title with a rich-text run, a score with the outline effect, a play
// button, the close-up shown as a sprite). The window tests build the same scene to know
// where things must appear.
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

// Sets up the UI for the app and registers the demo scene (load it with
// app.LoadScene(kSceneName)). The play button prints {"clicked":"button_play"} and says so.
void RegisterDemoScene(App& app);
// The model the figure shows (an asset path; the demo's own figure by default), for
// looking at the game's models in the demo's light.
void SetFigureModel(const std::string& assetPath);

// Where the scene and the widgets put things, for the tests.
struct Layout {
    glm::vec3 redCube{0.0f};  // centre of the red cube, which stands on the ground
    std::array<glm::vec3, 4> goldCubes{};  // centres of the hovering cubes, over open ground
    float groundY = 0.0f;     // height of the ground's top
    Color background;
    Color previewBackground;  // of the close-up's render texture
    std::string titleText;    // rich text of the title; its second word is red
    std::string scoreText;
    std::string clickedText;  // the score's text once the play button was clicked
    std::string previewTexture;
    std::string previewCaption;  // drawn into the close-up's picture, along its bottom
    std::string quadrantSprite;  // a picture made at start: red, green / blue, white quarters
};
const Layout& DemoLayout();

// The screen rectangle of a UI object of the running demo ("Title", "Title Panel",
// "button_play", "Preview"), for a screen of this size; all zero when there is none.
UiRect WidgetRect(const std::string& name, glm::vec2 screen);

}  // namespace tw::demo
