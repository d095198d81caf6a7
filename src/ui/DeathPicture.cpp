/*
 * Writes a camera's view to a PNG and supplies the caption drawn into it. A caption source is
 * registered under a name with a function that is asked for the current camera and label whenever
 * a camera picture wants its extra drawing. The death functions are the same mechanism with the
 * name fixed and the camera taken from the rig.
 */
#include "ui/DeathPicture.h"

#include "core/CameraController.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace tw {

namespace {
constexpr const char* kDeathCaption = "death";

const Camera* DeathCameraOf(const CameraController* rig) { return rig ? rig->deathCamera.Get() : nullptr; }
}  // namespace

bool WriteCameraPicture(const Camera& camera, const std::string& pngPath) {
    const auto picture = CurrentRenderer().ReadCameraPixels(camera);
    // An empty picture stops here, so no file is written for it.
    return picture.width > 0 && picture.height > 0 && WritePng(pngPath, picture);
}

bool WriteDeathCameraPicture(const CameraController& rig, const std::string& pngPath) {
    return rig.deathCamera && WriteCameraPicture(*rig.deathCamera, pngPath);
}

void InstallCaptionSource(const std::string& name, std::function<std::pair<const Camera*, const Text*>()> where) {
    // The lookup is copied into the source and outlives this call, so whatever it captures must
    // stay valid or be checked until the name is cleared.
    SetCameraUiSource(name, [where](const Camera& camera, glm::ivec2 pictureSize) {
        const auto [pictureCamera, caption] = where();
        return CaptionDrawList(pictureCamera, caption, camera, pictureSize);
    });
}

void ClearCaptionSource(const std::string& name) { SetCameraUiSource(name, nullptr); }

UiDrawList CaptionDrawList(const Camera* pictureCamera, const Text* caption, const Camera& camera,
                           glm::ivec2 pictureSize) {
    // Cameras are compared by address, which keeps the caption out of other cameras' pictures.
    if (!pictureCamera || !caption || pictureCamera != &camera) return {};
    // The whole parent canvas is collected at the picture's size, not just the label; a label
    // outside any canvas adds nothing.
    const Canvas* canvas = caption->gameObject().GetComponentInParent<Canvas>();
    return canvas ? CollectCanvasDrawList(*canvas, glm::vec2(pictureSize)) : UiDrawList{};
}

void InstallDeathCaptionSource(std::function<std::pair<const CameraController*, const Text*>()> where) {
    InstallCaptionSource(kDeathCaption, [where]() -> std::pair<const Camera*, const Text*> {
        const auto [rig, caption] = where();
        return {DeathCameraOf(rig), caption};
    });
}

void ClearDeathCaption() { ClearCaptionSource(kDeathCaption); }

UiDrawList DeathCaptionDrawList(const CameraController* rig, const Text* caption, const Camera& camera,
                                glm::ivec2 pictureSize) {
    return CaptionDrawList(DeathCameraOf(rig), caption, camera, pictureSize);
}

}  // namespace tw
