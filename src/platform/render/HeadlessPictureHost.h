#pragma once
// The host of headless runs. It draws nothing and opens nothing until a picture is asked
// for; then it makes an offscreen OpenGL context (no window, no display) once and from then
// on draws every frame, so `screenshot` works in headless runs wherever such a context can be
// had. Where it cannot, screenshots are refused, as with no renderer at all.
#include <memory>
#include <string>

#include "platform/app/Host.h"

namespace tw {

class App;
class OffscreenHost;

class HeadlessPictureHost final : public Host {
public:
    explicit HeadlessPictureHost(App& app);
    ~HeadlessPictureHost() override;

    bool PumpEvents() override { return true; }
    void Present() override;
    bool SaveScreenshot(const std::string& pngPath) override;
    glm::ivec2 ScreenSize() const override { return {790, 1136}; }
    bool IsHeadless() const override { return true; }

private:
    App& app_;
    std::unique_ptr<OffscreenHost> offscreen_;
    bool tried_ = false;
};

}  // namespace tw
