#pragma once
// Renders a camera once and writes what it sees as a PNG file (the death and share pictures),
// with a caption: the canvas holding a label, switched off for the screen, drawn into that
// camera's pictures only.
#include <functional>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "platform/ui/UiDraw.h"

namespace tw {

class CameraController;

class Camera;
class Text;

// False when the picture cannot be made or the file cannot be written.
bool WriteCameraPicture(const Camera& camera, const std::string& pngPath);
// The rig's death camera; false when it has none or the file cannot be written.
bool WriteDeathCameraPicture(const CameraController& rig, const std::string& pngPath);

// Draws the caption's canvas into one camera's pictures; where asks, at each picture, which
// camera and caption are current. Each source has a name ("death", "share"); clearing a name
// removes its source.
void InstallCaptionSource(const std::string& name, std::function<std::pair<const Camera*, const Text*>()> where);
void ClearCaptionSource(const std::string& name);
// What the caption adds to one camera's picture: the caption's canvas for the picture's own
// camera, nothing for any other camera.
UiDrawList CaptionDrawList(const Camera* pictureCamera, const Text* caption, const Camera& camera,
                           glm::ivec2 pictureSize);

// The death picture's caption, drawn into the rig's death camera.
void InstallDeathCaptionSource(std::function<std::pair<const CameraController*, const Text*>()> where);
void ClearDeathCaption();
UiDrawList DeathCaptionDrawList(const CameraController* rig, const Text* caption, const Camera& camera,
                                glm::ivec2 pictureSize);

}  // namespace tw
