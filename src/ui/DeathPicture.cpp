#include "ui/DeathPicture.h"

#include "core/CameraController.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderer.h"

namespace tw {

bool WriteDeathCameraPicture(const CameraController& rig, const std::string& pngPath) {
    if (!rig.deathCamera) return false;
    const auto picture = CurrentRenderer().ReadCameraPixels(*rig.deathCamera);
    return picture.width > 0 && picture.height > 0 && WritePng(pngPath, picture);
}

}  // namespace tw
