#pragma once
// A UI test drawn by the real renderer into an offscreen frame, over a plain backdrop that
// fills the canvas: the splash's kind of frame, UI alone, before the scene's shaders are built.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/OffscreenHost.h"
#include "platform/ui/UiTestSupport.h"

namespace tw::test {

class OffscreenUiTest : public UiTest {
protected:
    // Opens a frame of `size` and lays the backdrop; false, with the test skipped, where this
    // machine opens no GL context. The caller's SetUp returns on false.
    bool OpenOver(glm::ivec2 size, const Color& backdrop) {
        GlRenderer::Options options;
        options.sceneShadersLater = true;
        std::string error;
        host = OffscreenHost::Open(app, size, options, error);
        if (!host) {
            [&] { GTEST_SKIP() << error; }();  // the skip's return leaves the lambda only
            return false;
        }
        scaler->referenceResolution = glm::vec2(size);
        GameObject* fill = app.CreateObject("backdrop", canvasObject);
        fill->AddComponent<RectTransform>()->Stretch();
        fill->AddComponent<Image>()->color = backdrop;
        return true;
    }

    std::unique_ptr<OffscreenHost> host;
};

}  // namespace tw::test
