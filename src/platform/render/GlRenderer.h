#pragma once
// The OpenGL 3.3 renderer. It needs a current context (the window makes one); it draws every
// frame into its own multisampled picture (on a software rasteriser: a single-sampled one
// with its edges smoothed in one pass), which the window copies to the screen and from
// which screenshots are read, so a screenshot never depends on the state of a swapped buffer.
#include <memory>
#include <string>

#include "platform/graphics/Renderer.h"

namespace tw {

class GlRenderer final : public Renderer {
public:
    struct Options {
        int samples = 4;              // multisampling of the screen picture; 0 for none
        bool smoothInSoftware = true; // on a software rasteriser, one smoothing pass instead
        int shadowMapSize = 2048;
        std::string fontPath;         // empty: assets/fonts/DejaVuSans-Bold.ttf, then the system's
        bool esShaders = false;       // GLSL ES 3.00 even on a desktop context
        bool shaderVariants = true;   // false: one scene shader with every feature, for checking
        // The scene's shaders are built by FinishStartup rather than by Create, so that a window
        // can show its splash (a picture of the UI alone) before they are ready.
        bool sceneShadersLater = false;
    };

    // Starts on the current context; null with a one-line reason when the context is older
    // than OpenGL 3.3, a shader does not compile or no font can be read.
    static std::unique_ptr<GlRenderer> Create(const Options& options, std::string& error);
    // Builds what Create left for later; false with the same kind of reason Create gives. Done
    // once (a failure is kept and given again); a frame with a camera does it first if need be.
    bool FinishStartup(std::string& error);
    ~GlRenderer() override;

    void RenderFrame(App& app, glm::ivec2 screenSize, const UiDrawList& ui) override;
    Picture ReadScreenPixels() override;
    Picture ReadCameraPixels(const Camera& camera) override;
    bool DrawsPixels() const override { return true; }

    // Copies the last frame onto a framebuffer (0: the window's) of this size.
    void CopyFrameTo(unsigned framebuffer, glm::ivec2 size);
    // Instanced draws in the last frame's cameras (for the demo's counters).
    std::size_t lastDrawCalls() const;

private:
    GlRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
