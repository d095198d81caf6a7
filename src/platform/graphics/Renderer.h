#pragma once
// What turns the app's cameras, renderers, lights, effects and UI list into pictures. The
// window backend installs an OpenGL one; with none installed (headless runs and tests) the
// null renderer stands in: it draws nothing, but a camera's picture comes back filled with
// the camera's background colour, so the game's screenshot flow runs the same everywhere.
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/graphics/Picture.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class App;
class Camera;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws one frame of the app: every active camera in depth order (render-texture cameras
    // into their textures), then the UI list over the screen.
    virtual void RenderFrame(App& app, glm::ivec2 screenSize, const UiDrawList& ui) = 0;
    // The last frame drawn to the screen as 24-bit RGB, top row first; empty when none.
    virtual Picture ReadScreenPixels() = 0;
    // Draws the camera once now, into its render texture (or a picture of the screen's size
    // when it has none), and returns that picture as 24-bit RGB, top row first.
    virtual Picture ReadCameraPixels(const Camera& camera) = 0;
    // False for the null renderer: nothing is ever really drawn.
    virtual bool DrawsPixels() const = 0;
};

class NullRenderer final : public Renderer {
public:
    void RenderFrame(App& app, glm::ivec2 screenSize, const UiDrawList& ui) override;
    Picture ReadScreenPixels() override;
    Picture ReadCameraPixels(const Camera& camera) override;
    bool DrawsPixels() const override { return false; }

private:
    glm::ivec2 lastScreen_{0, 0};
    Color lastBackground_ = Color::Black();
};

// UI drawn over a camera's own picture, such as the captions the death and share pictures
// carry: the UI layer says what, in pixels of the picture (origin bottom left). The renderer
// asks after drawing each camera into its render texture, and for every camera picture it
// reads. Each source has a name of its own; setting an empty source under a name removes it.
using CameraUiSource = std::function<UiDrawList(const Camera& camera, glm::ivec2 pictureSize)>;
void SetCameraUiSource(const std::string& name, CameraUiSource source);
// What every source gives for this camera, in the order of their names; empty when none does.
UiDrawList CameraUi(const Camera& camera, glm::ivec2 pictureSize);

// The installed renderer, or the null renderer when none is.
Renderer& CurrentRenderer();
// Installs a renderer (null: back to the null one). The caller keeps ownership.
void SetCurrentRenderer(Renderer* renderer);

}  // namespace tw
