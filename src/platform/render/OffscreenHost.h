#pragma once
// A headless host that still makes pictures: an OpenGL 3.3 context with no window and no
// display (EGL on Mesa's surfaceless platform, or any EGL device that offers one), and the
// same renderer the window uses. Screenshots in headless runs come from it when it can be
// had; otherwise the null renderer stands in and screenshots are refused.
#include <memory>
#include <string>

#include "platform/app/Host.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class App;

class OffscreenHost final : public Host {
public:
    // Null, with the reason in error, when no such context can be made here.
    static std::unique_ptr<OffscreenHost> Open(App& app, glm::ivec2 screenSize, const GlRenderer::Options& options,
                                               std::string& error);
    ~OffscreenHost() override;

    bool PumpEvents() override { return true; }
    void Present() override;
    bool SaveScreenshot(const std::string& pngPath) override;
    glm::ivec2 ScreenSize() const override { return screen_; }
    bool IsHeadless() const override { return true; }

    GlRenderer& renderer() { return *renderer_; }

private:
    OffscreenHost() = default;
    struct Context;
    App* app_ = nullptr;
    glm::ivec2 screen_{790, 1136};
    std::unique_ptr<Context> context_;
    std::unique_ptr<GlRenderer> renderer_;
    UiDrawList ui_;  // refilled each frame, its storage kept
};

}  // namespace tw
