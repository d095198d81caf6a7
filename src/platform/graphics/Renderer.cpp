/*
 * Holds the process-wide renderer pointer and the named callbacks that add UI to camera pictures.
 * When no renderer is set, a fallback draws nothing: it records the size and background of each
 * frame and answers pixel reads with one flat colour. The callbacks live in the running app's
 * state, so SetCameraUiSource and CameraUi must run under the same app to see the same set.
 */
#include "platform/graphics/Renderer.h"

#include <iterator>
#include <map>
#include <string>

#include "platform/app/App.h"
#include "platform/graphics/Camera.h"

namespace tw {

namespace {

Renderer* g_renderer = nullptr;
struct CameraUiSourceTable {
    std::map<std::string, CameraUiSource> byName;
};
// The running app's sources (they reach into its panels); code outside any app shares one set.
std::map<std::string, CameraUiSource>& CameraUiSources() {
    static CameraUiSourceTable outsideAnyApp;
    App* app = App::TryCurrent();
    return (app ? app->State<CameraUiSourceTable>() : outsideAnyApp).byName;
}

glm::ivec2 AppScreen() {
    App* app = App::TryCurrent();
    if (!app) return {790, 1136};
    return {app->input().screenWidth(), app->input().screenHeight()};
}

}  // namespace

void NullRenderer::RenderFrame(App& /*app*/, glm::ivec2 screenSize, const UiDrawList& /*ui*/) {
    lastScreen_ = screenSize;
    lastBackground_ = Color::Black();
    // The first camera in list order that clears to a colour and has no target texture decides;
    // with none, black stays.
    for (const Camera* c : Camera::AllCameras())
        if (c->targetTexture.empty() && c->clearFlags == CameraClearFlags::solidColor) {
            lastBackground_ = c->backgroundColor;
            break;
        }
}

Picture NullRenderer::ReadScreenPixels() {
    // Before the first frame the size is still 0 by 0, so the picture is empty.
    if (lastScreen_.x <= 0 || lastScreen_.y <= 0) return {};
    return Picture::Filled(lastScreen_.x, lastScreen_.y, lastBackground_);
}

Picture NullRenderer::ReadCameraPixels(const Camera& camera) {
    const glm::ivec2 size = camera.PixelSize(AppScreen());
    return Picture::Filled(size.x, size.y, camera.backgroundColor);
}

Renderer& CurrentRenderer() {
    static NullRenderer null;
    return g_renderer ? *g_renderer : null;
}

void SetCurrentRenderer(Renderer* renderer) { g_renderer = renderer; }

void SetCameraUiSource(const std::string& name, CameraUiSource source) {
    // An empty std::function throws when called, so it is never stored and CameraUi can call each
    // entry unchecked.
    if (source) CameraUiSources()[name] = std::move(source);
    else CameraUiSources().erase(name);
}

UiDrawList CameraUi(const Camera& camera, glm::ivec2 pictureSize) {
    UiDrawList all;
    // A source must not remove its own entry while it runs, as that would invalidate this loop's
    // iterator.
    for (const auto& [name, source] : CameraUiSources()) {
        UiDrawList part = source(camera, pictureSize);
        all.items.insert(all.items.end(), std::make_move_iterator(part.items.begin()),
                         std::make_move_iterator(part.items.end()));
    }
    return all;
}

}  // namespace tw
