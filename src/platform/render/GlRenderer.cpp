#include "platform/render/GlRenderer.h"

#include <filesystem>

#include "platform/app/App.h"
#include "platform/graphics/RenderScene.h"
#include "platform/log/DevLog.h"
#include "platform/render/GlFont.h"
#include "platform/render/GlScenePass.h"
#include "platform/render/GlTextures.h"
#include "platform/render/GlUiPass.h"
#include "platform/render/GlUtil.h"

namespace tw {

namespace fs = std::filesystem;

struct GlRenderer::Impl {
    Options options;
    gl::Textures textures;
    gl::Font font;
    gl::ScenePass scene;
    gl::UiPass ui;
    gl::Target frame;     // multisampled: what the cameras and the UI draw into
    gl::Target resolved;  // single-sampled copy: shown and read back
    gl::Target scratch;   // a screen camera drawn alone for ReadCameraPixels
    gl::Target multisampled;  // where texture cameras draw before the copy into their texture
    glm::ivec2 screen{0};
    bool haveFrame = false;
    int frames = 0;
    std::size_t drawCalls = 0;

    void DrawCamera(RenderScene& s, const Camera& camera, glm::ivec2 screenSize) {
        if (!camera.targetTexture.empty()) {
            if (gl::Target* rt = TextureOf(camera)) DrawInto(s, camera, *rt, screenSize);
        } else {
            scene.DrawCamera(s, camera, frame.framebuffer, camera.PixelRect(screenSize), screenSize, textures);
        }
        drawCalls += scene.lastDrawCalls;
    }

    gl::Target* TextureOf(const Camera& camera) {
        return textures.RenderTexture(camera.targetTexture, std::max(1, camera.targetWidth), std::max(1, camera.targetHeight));
    }

    // Draws a camera over the whole of a single-sampled target, with the UI meant for its
    // picture on top, smoothing edges the way the screen does: drawn multisampled, then
    // copied in.
    void DrawInto(RenderScene& s, const Camera& camera, gl::Target& target, glm::ivec2 screenSize) {
        const glm::ivec4 whole(0, 0, target.width, target.height);
        const glm::ivec2 size(target.width, target.height);
        const UiDrawList overlay = CameraUi(camera, size);
        if (options.samples > 0 && multisampled.Resize(target.width, target.height, options.samples)) {
            scene.DrawCamera(s, camera, multisampled.framebuffer, whole, screenSize, textures);
            ui.Draw(overlay, size, multisampled.framebuffer, textures);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
            glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            scene.DrawCamera(s, camera, target.framebuffer, whole, screenSize, textures);
            ui.Draw(overlay, size, target.framebuffer, textures);
        }
    }
};

namespace {

std::string FindFont(const std::string& wanted) {
    if (!wanted.empty()) return wanted;
    if (const App* app = App::TryCurrent(); app && !app->assetPath().empty()) {
        const fs::path shipped = fs::path(app->assetPath()) / "fonts" / "DejaVuSans-Bold.ttf";
        std::error_code ec;
        if (fs::exists(shipped, ec)) return shipped.string();
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

}  // namespace

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(const Options& options, std::string& error) {
    if (epoxy_is_desktop_gl() && epoxy_gl_version() < 33) {
        const int v = epoxy_gl_version();
        error = "OpenGL 3.3 is needed; this display offers " + std::to_string(v / 10) + "." + std::to_string(v % 10);
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& impl = *r->impl_;
    impl.options = options;
    impl.scene.shadowMapSize = options.shadowMapSize;
    gl::UseEsShaders(options.esShaders);
    if (!impl.scene.Init(error) || !impl.ui.Init(error)) return nullptr;
    if (!impl.font.Load(FindFont(options.fontPath), error)) return nullptr;
    impl.ui.SetFont(&impl.font);
    if (!impl.frame.Resize(16, 16, options.samples) && options.samples > 0) {
        // Some drivers have no multisampling: draw without.
        impl.options.samples = 0;
    }
    return r;
}

void GlRenderer::RenderFrame(App& app, glm::ivec2 screenSize, const UiDrawList& ui) {
    Impl& impl = *impl_;
    screenSize = glm::max(screenSize, glm::ivec2(1));
    impl.screen = screenSize;
    impl.drawCalls = 0;
    impl.font.StartFrame();
    if (!impl.frame.Resize(screenSize.x, screenSize.y, impl.options.samples) ||
        !impl.resolved.Resize(screenSize.x, screenSize.y, 0)) {
        if (!impl.haveFrame) Log("the screen picture cannot be made at " + std::to_string(screenSize.x) + "x" + std::to_string(screenSize.y));
        return;
    }
    RenderScene scene = CollectRenderScene(app);
    glBindFramebuffer(GL_FRAMEBUFFER, impl.frame.framebuffer);
    glViewport(0, 0, screenSize.x, screenSize.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Cameras that draw into textures first, so the screen's cameras and UI can show them.
    for (const Camera* c : scene.cameras)
        if (!c->targetTexture.empty()) impl.DrawCamera(scene, *c, screenSize);
    for (const Camera* c : scene.cameras)
        if (c->targetTexture.empty()) impl.DrawCamera(scene, *c, screenSize);
    impl.ui.Draw(ui, screenSize, impl.frame.framebuffer, impl.textures);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl.frame.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, impl.resolved.framebuffer);
    glBlitFramebuffer(0, 0, screenSize.x, screenSize.y, 0, 0, screenSize.x, screenSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl.haveFrame = true;
    if (++impl.frames % 120 == 0) impl.scene.CollectGarbage();
}

void GlRenderer::CopyFrameTo(unsigned framebuffer, glm::ivec2 size) {
    Impl& impl = *impl_;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    if (!impl.haveFrame) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl.resolved.framebuffer);
    const bool same = size == impl.screen;
    if (!same) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, impl.screen.x, impl.screen.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

Picture GlRenderer::ReadScreenPixels() {
    Impl& impl = *impl_;
    if (!impl.haveFrame) return {};
    Picture image;
    image.width = impl.screen.x;
    image.height = impl.screen.y;
    image.channels = 3;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl.resolved.framebuffer);
    gl::ReadRgb(0, 0, image.width, image.height, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

Picture GlRenderer::ReadCameraPixels(const Camera& camera) {
    Impl& impl = *impl_;
    App* app = App::TryCurrent();
    if (!app) return {};
    const glm::ivec2 screen = impl.screen.x > 0 ? impl.screen : glm::ivec2(app->input().screenWidth(), app->input().screenHeight());
    RenderScene scene = CollectRenderScene(*app);
    gl::Target* target = nullptr;
    if (!camera.targetTexture.empty()) {
        target = impl.TextureOf(camera);
    } else {
        const glm::ivec2 size = camera.PixelSize(screen);
        if (impl.scratch.Resize(size.x, size.y, 0)) target = &impl.scratch;
    }
    if (!target) return {};
    impl.DrawInto(scene, camera, *target, screen);
    Picture image;
    image.width = target->width;
    image.height = target->height;
    image.channels = 3;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
    gl::ReadRgb(0, 0, image.width, image.height, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

std::size_t GlRenderer::lastDrawCalls() const { return impl_->drawCalls; }

}  // namespace tw
