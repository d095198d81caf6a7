#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context. It feeds the app's input (keys,
// mouse and touch as the one pointer, typed text), focus and screen size, and shows each
// stepped frame: every active camera in depth order, then the UI draw list.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Host.h"
#include "platform/render/GlRenderer.h"
#include "platform/sdl/WindowPlace.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class App;

class WindowedHost final : public Host {
public:
    struct Options {
        int width = 540;    // window size in points; portrait, like the phone canvas
        int height = 960;
        std::string title = "Tumblewalk";
        bool vsync = true;
        bool fullscreen = false;
        // A place kept from an earlier launch; it replaces the size and full screen above and
        // is brought onto a screen when it lies off all of them.
        std::optional<WindowPlace> place;
        GlRenderer::Options renderer;
    };

    // Opens the window on the app (which must outlive the host) and installs its renderer as
    // the current one. Null, with one log line and the reason in error, when there is no
    // display, no OpenGL 3.3, or the renderer cannot start. The renderer's scene shaders are
    // built once the first picture is up (see failure()).
    static std::unique_ptr<WindowedHost> Open(App& app, const Options& options, std::string& error);
    ~WindowedHost() override;

    bool PumpEvents() override;
    void Present() override;
    // Pictures put on the screen so far.
    long framesShown() const;
    bool SaveScreenshot(const std::string& pngPath) override;
    glm::ivec2 ScreenSize() const override;
    bool IsHeadless() const override { return false; }
    std::string failure() const override;

    void ToggleFullscreen();
    // The window's place now; in full screen, the windowed place it goes back to.
    WindowPlace Place() const;
    GlRenderer& renderer();
    // More UI drawn over the app's canvases each frame (the demo's widgets, a console).
    void SetUiOverlay(std::function<void(UiDrawList&, glm::vec2 screen)> overlay);

private:
    WindowedHost();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
