#pragma once
// Renders a camera once and writes what it sees as a PNG file (the death and share pictures).
#include <functional>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "platform/ui/UiDraw.h"

namespace tw {

class CameraController;

class Camera;
class Text;

// The rig's death camera; false when it has none or the file cannot be written.
bool WriteDeathCameraPicture(const CameraController& rig, const std::string& pngPath);

// Draws the caption's canvas (the one holding the text) into the death camera's pictures;
// where asks, at each picture, which rig and caption are current.
void InstallDeathCaptionSource(std::function<std::pair<const CameraController*, const Text*>()> where);
void ClearDeathCaption();
// What the caption adds to one camera's picture: the caption's canvas for the rig's death
// camera, nothing for any other camera.
UiDrawList DeathCaptionDrawList(const CameraController* rig, const Text* caption, const Camera& camera,
                                glm::ivec2 pictureSize);

}  // namespace tw
