#pragma once
// Start-up of the scene graphics for text assets.
namespace tw {

// Registers the drawing components by their class names ("MeshRenderer", "Camera",
// "Light", "ParticleSystem") so templates and scenes written as text can create them.
void RegisterGraphicsComponentTypes();

}  // namespace tw
