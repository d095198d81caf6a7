/*
 * Opens the offscreen host on the first screenshot and passes later frames on to it.
 */
#include "platform/render/HeadlessPictureHost.h"

#include "platform/log/DevLog.h"
#include "platform/render/OffscreenHost.h"

namespace tw {

HeadlessPictureHost::HeadlessPictureHost(App& app) : app_(app) {}

// Defined here, where OffscreenHost is a complete type, as unique_ptr needs to delete it.
HeadlessPictureHost::~HeadlessPictureHost() = default;

void HeadlessPictureHost::Present() {
    if (offscreen_) offscreen_->Present();
}

bool HeadlessPictureHost::SaveScreenshot(const std::string& pngPath) {
    if (!offscreen_ && !tried_) {
        // Set before the attempt, so a failure is logged once and not retried.
        tried_ = true;
        std::string error;
        offscreen_ = OffscreenHost::Open(app_, ScreenSize(), GlRenderer::Options{}, error);
        if (!offscreen_) Log("no offscreen pictures in this run: " + error);
    }
    if (!offscreen_) return false;
    offscreen_->Present();  // the frame just stepped, drawn now
    return offscreen_->SaveScreenshot(pngPath);
}

}  // namespace tw
