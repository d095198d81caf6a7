/*
 * Renders the app without a window, through an EGL context that has no surface. Open makes the
 * context, then the renderer, then registers that renderer as the current one and tells the app's
 * input the screen size. After that Present draws a frame and SaveScreenshot writes the last drawn
 * one to a PNG. Teardown runs the other way round, with the renderer going before the context.
 */
#include "platform/render/OffscreenHost.h"

#include <epoxy/egl.h>

#include "platform/app/App.h"
#include "platform/graphics/Picture.h"
#include "platform/log/DevLog.h"
#include "platform/ui/UiDraw.h"

namespace tw {

// Owns the EGL display and context. Make may stop at any step, and the destructor undoes just what
// the two handles show was reached.
struct OffscreenHost::Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    ~Context() {
        if (display == EGL_NO_DISPLAY) return;
        // A context that is still current is only marked for deletion, so it is let go first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
    }

    // A GL 3.3 core context with no surface at all: the renderer draws into its own pictures.
    bool Make(std::string& error) {
        if (!epoxy_has_egl()) {
            error = "no EGL";
            return false;
        }
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            error = "no surfaceless EGL display";
            return false;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor)) {
            // Forgets a display that never started, so the destructor does not terminate it.
            display = EGL_NO_DISPLAY;
            error = "EGL does not start";
            return false;
        }
        if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API)) {
            error = "EGL offers no desktop OpenGL without a surface";
            return false;
        }
        // The surface type is named because EGL otherwise looks for configurations that support
        // windows.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
            error = "EGL has no OpenGL configuration";
            return false;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT) {
            error = "no OpenGL 3.3 core context offscreen";
            return false;
        }
        // Making a context current without surfaces depends on the surfaceless extension checked
        // above.
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            error = "the offscreen context cannot be made current";
            return false;
        }
        return true;
    }
};

// On failure returns null with the reason in error, and the half-built host cleans up after
// itself. The context comes first because the renderer needs it current.
std::unique_ptr<OffscreenHost> OffscreenHost::Open(App& app, glm::ivec2 screenSize, const GlRenderer::Options& options,
                                                   std::string& error) {
    std::unique_ptr<OffscreenHost> host(new OffscreenHost());
    host->app_ = &app;
    // Each side is at least one pixel: 0 by 1136 becomes 1 by 1136.
    host->screen_ = glm::max(screenSize, glm::ivec2(1));
    host->context_ = std::make_unique<Context>();
    std::string why;
    if (!host->context_->Make(why)) {
        error = "no offscreen OpenGL: " + why;
        return nullptr;
    }
    host->renderer_ = GlRenderer::Create(options, why);
    if (!host->renderer_) {
        error = "the offscreen renderer cannot start: " + why;
        return nullptr;
    }
    SetCurrentRenderer(host->renderer_.get());
    app.input().SetScreenSize(host->screen_.x, host->screen_.y);
    return host;
}

OffscreenHost::~OffscreenHost() {
    // Another renderer may have been registered since, and that one is left in place. After a
    // failed Open there may be no renderer at all.
    if (renderer_ && &CurrentRenderer() == renderer_.get()) SetCurrentRenderer(nullptr);
    renderer_.reset();  // its GL objects go while the context is still current
}

// The UI list is gathered anew for each frame, at the same size the frame is drawn.
void OffscreenHost::Present() {
    CollectUiDrawList(glm::vec2(screen_), ui_);
    renderer_->RenderFrame(*app_, screen_, ui_);
}

bool OffscreenHost::SaveScreenshot(const std::string& pngPath) {
    const Picture picture = renderer_->ReadScreenPixels();
    // An empty picture means there is nothing to save, so no file is written.
    if (picture.empty()) {
        Log("screenshot: no frame drawn yet for " + pngPath);
        return false;
    }
    return WritePng(pngPath, picture);
}

}  // namespace tw
