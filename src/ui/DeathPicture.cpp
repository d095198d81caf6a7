#include "ui/DeathPicture.h"

#include "core/CameraController.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace tw {

bool WriteDeathCameraPicture(const CameraController& rig, const std::string& pngPath) {
    if (!rig.deathCamera) return false;
    const auto picture = CurrentRenderer().ReadCameraPixels(*rig.deathCamera);
    return picture.width > 0 && picture.height > 0 && WritePng(pngPath, picture);
}

void InstallDeathCaptionSource(std::function<std::pair<const CameraController*, const Text*>()> where) {
    SetCameraUiSource([where](const Camera& camera, glm::ivec2 pictureSize) {
        const auto [rig, caption] = where();
        return DeathCaptionDrawList(rig, caption, camera, pictureSize);
    });
}

UiDrawList DeathCaptionDrawList(const CameraController* rig, const Text* caption, const Camera& camera,
                                glm::ivec2 pictureSize) {
    if (!rig || !caption || rig->deathCamera.Get() != &camera) return {};
    const Canvas* canvas = caption->gameObject().GetComponentInParent<Canvas>();
    return canvas ? CollectCanvasDrawList(*canvas, glm::vec2(pictureSize)) : UiDrawList{};
}

void ClearDeathCaption() { SetCameraUiSource(nullptr); }

}  // namespace tw
