#pragma once
// Renders a camera once and writes what it sees as a PNG file (the death and share pictures).
#include <string>

namespace tw {

class CameraController;

// The rig's death camera; false when it has none or the file cannot be written.
bool WriteDeathCameraPicture(const CameraController& rig, const std::string& pngPath);

}  // namespace tw
