#include "platform/render/GlRenderer.h"

#include <cstring>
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

namespace {

// Edge smoothing over the finished scene (fast approximate anti-aliasing): where the
// brightness changes sharply, the pixel is blended along the edge. A software renderer does
// this for a small part of what four samples per pixel cost it. The target already holds a
// copy of the scene, and a pixel on no edge is discarded: the renderer then skips the rest of
// the shader for a block of pixels that holds no edge, where a branch would not.
const char* const kSmoothVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSmoothFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    // The middle and its four diagonal neighbours lie on whole texels: read, not filtered.
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uFrame, 0) - 1;
    vec3 middle = texelFetch(uFrame, at, 0).rgb;
    float lNW = Luma(texelFetch(uFrame, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
    float lNE = Luma(texelFetch(uFrame, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb);
    float lSW = Luma(texelFetch(uFrame, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb);
    float lSE = Luma(texelFetch(uFrame, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
    float lM = Luma(middle);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.03, lMax * 0.125)) discard;
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * (0.25 / 8.0), 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uFrame, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uFrame, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
    float lB = Luma(b);
    fragColor = vec4(lB < lMin || lB > lMax ? a : b, 1.0);
}
)";

// The finished frame onto the window, stretched when the sizes differ. A draw rather than a
// framebuffer blit: the window's pixel format is not the frame's, and on a software rasteriser
// the first such converting blit costs more than the splash itself. One read per pixel, whose
// filter the copy sets: nearest at the frame's size, where each pixel centre is its own
// texel's (a choice between two reads would cost a software rasteriser both of them).
const char* const kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = texture(uFrame, vUv);
}
)";

// Mesa's rasterisers that run on the processor, where multisampling multiplies the cost of
// every pixel.
bool SoftwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// Whether the first camera drawn onto the screen clears all of it, colour and depth.
bool ClearsWholeScreen(const RenderScene& scene, glm::ivec2 screenSize) {
    for (const Camera* c : scene.cameras) {
        if (!c->targetTexture.empty()) continue;
        return c->clearFlags == CameraClearFlags::solidColor && c->PixelRect(screenSize) == glm::ivec4(0, 0, screenSize);
    }
    return false;
}

}  // namespace

struct GlRenderer::Impl {
    Options options;
    bool smooth = false;  // single-sampled frame, smoothed into `resolved` before the UI
    gl::Program smoothing;
    gl::Program copying;
    GLuint emptyVao = 0;  // the full-screen passes make their triangle from the vertex number

    ~Impl() {
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }

    // A single-sampled scene picture onto a framebuffer of the same size, its edges smoothed:
    // copied whole, then the pixels on edges drawn over.
    void Smooth(const gl::Target& from, GLuint to) {
        const glm::ivec2 size(from.width, from.height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, to);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        smoothing.Use();
        smoothing.Set("uFrame", 0);
        smoothing.Set("uTexel", glm::vec2(1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y)));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, from.color);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    gl::Textures textures;
    gl::Font font;
    gl::ScenePass scene;
    gl::UiPass ui;
    gl::Target frame;     // multisampled: what the cameras and the UI draw into
    gl::Target resolved;  // single-sampled copy: shown and read back; the UI on it needs no depth
    gl::Target scratch;   // a screen camera drawn alone for ReadCameraPixels
    gl::Target multisampled;  // where texture cameras draw before the copy (or smoothing) into their texture
    RenderScene frameScene;  // kept so that its lists keep their storage
    bool sceneReady = false;   // the scene pass's shaders are built
    std::string sceneFailure;  // why they could not be, once tried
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
    // copied in, or drawn single-sampled and smoothed in.
    void DrawInto(RenderScene& s, const Camera& camera, gl::Target& target, glm::ivec2 screenSize) {
        const glm::ivec4 whole(0, 0, target.width, target.height);
        const glm::ivec2 size(target.width, target.height);
        const UiDrawList overlay = CameraUi(camera, size);
        if (smooth && multisampled.Resize(target.width, target.height, 0)) {
            scene.DrawCamera(s, camera, multisampled.framebuffer, whole, screenSize, textures);
            Smooth(multisampled, target.framebuffer);
            ui.Draw(overlay, size, target.framebuffer, textures);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else if (options.samples > 0 && multisampled.Resize(target.width, target.height, options.samples)) {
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
    impl.scene.shadowMapSize = impl.options.shadowMapSize;
    impl.scene.variants = impl.options.shaderVariants;
    gl::UseEsShaders(options.esShaders);
    if (!impl.ui.Init(error)) return nullptr;
    if (!impl.font.Load(FindFont(options.fontPath), error)) return nullptr;
    impl.ui.SetFont(&impl.font);
    if (!impl.copying.Build("frame copy", kSmoothVertex, kCopyFragment, error)) return nullptr;
    glGenVertexArrays(1, &impl.emptyVao);
    if (options.samples > 0 && options.smoothInSoftware && SoftwareRasteriser()) {
        if (!impl.smoothing.Build("edge smoothing", kSmoothVertex, kSmoothFragment, error)) return nullptr;
        impl.options.samples = 0;
        impl.smooth = true;
    }
    if (!impl.frame.Resize(16, 16, impl.options.samples) && impl.options.samples > 0) {
        // Some drivers have no multisampling: draw without.
        impl.options.samples = 0;
    }
    if (!options.sceneShadersLater && !r->FinishStartup(error)) return nullptr;
    return r;
}

bool GlRenderer::FinishStartup(std::string& error) {
    Impl& impl = *impl_;
    if (!impl.sceneReady && impl.sceneFailure.empty()) {
        impl.sceneReady = impl.scene.Init(impl.sceneFailure);
        if (!impl.sceneReady && impl.sceneFailure.empty()) impl.sceneFailure = "the scene shaders cannot be built";
    }
    if (!impl.sceneReady) error = impl.sceneFailure;
    return impl.sceneReady;
}

void GlRenderer::RenderFrame(App& app, glm::ivec2 screenSize, const UiDrawList& ui) {
    Impl& impl = *impl_;
    screenSize = glm::max(screenSize, glm::ivec2(1));
    impl.screen = screenSize;
    impl.drawCalls = 0;
    impl.font.StartFrame();
    if (!impl.frame.Resize(screenSize.x, screenSize.y, impl.options.samples) ||
        !impl.resolved.Resize(screenSize.x, screenSize.y, 0, false)) {
        if (!impl.haveFrame) Log("the screen picture cannot be made at " + std::to_string(screenSize.x) + "x" + std::to_string(screenSize.y));
        return;
    }
    RenderScene& scene = impl.frameScene;
    CollectRenderScene(app, scene);
    if (!scene.cameras.empty() && !impl.sceneReady) {
        std::string why;
        const bool tried = !impl.sceneFailure.empty();
        // Said once; the cameras are then left out, and the UI still drawn.
        if (!FinishStartup(why)) {
            if (!tried) Log("the renderer cannot draw the scene: " + why);
            scene.cameras.clear();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, impl.frame.framebuffer);
    glViewport(0, 0, screenSize.x, screenSize.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // A first screen camera that clears the whole screen itself makes this clear a second pass
    // over every pixel for nothing.
    if (!ClearsWholeScreen(scene, screenSize)) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Cameras that draw into textures first, so the screen's cameras and UI can show them.
    for (const Camera* c : scene.cameras)
        if (!c->targetTexture.empty()) impl.DrawCamera(scene, *c, screenSize);
    bool onScreen = false;  // whether any camera drew on the screen picture
    for (const Camera* c : scene.cameras)
        if (c->targetTexture.empty()) {
            impl.DrawCamera(scene, *c, screenSize);
            onScreen = true;
        }
    if (impl.smooth) {
        // The UI is drawn sharp over the smoothed scene. A picture no camera drew on is the one
        // clear colour, with no edge to smooth (the splash: its frame need not wait for the
        // smoothing shader to be made ready).
        if (onScreen) {
            impl.Smooth(impl.frame, impl.resolved.framebuffer);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, impl.resolved.framebuffer);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        impl.ui.Draw(ui, screenSize, impl.resolved.framebuffer, impl.textures);
    } else {
        impl.ui.Draw(ui, screenSize, impl.frame.framebuffer, impl.textures);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl.frame.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, impl.resolved.framebuffer);
        glBlitFramebuffer(0, 0, screenSize.x, screenSize.y, 0, 0, screenSize.x, screenSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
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
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    impl.copying.Use();
    impl.copying.Set("uFrame", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, impl.resolved.color);
    const GLint filter = size == impl.screen ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(impl.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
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
