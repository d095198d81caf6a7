#pragma once
// What a renderer draws in one frame, gathered from the running app's active objects, and the
// per-camera order of drawing. Plain C++, so the ordering rules are tested without a display.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/ParticleSystem.h"

namespace tw {

class App;

// One submesh drawn with one material at one place.
struct RenderItem {
    MeshPtr mesh;
    std::uint32_t submesh = 0;
    MaterialPtr material;
    glm::mat4 model{1.0f};
    Color tint = Color::White();      // multiplies the material's colour
    Color emission{0, 0, 0, 1};       // adds to the material's glow
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // world space
    bool castShadows = true;
    bool receiveShadows = true;
    bool transparent = false;         // the material's, or forced for particle quads
    bool unlit = false;               // the material's, or forced for particle quads
    bool twoSided = false;            // particle quads face the camera from either side
    int layer = 0;

    glm::vec3 Center() const { return (boundsMin + boundsMax) * 0.5f; }
};

struct RenderScene {
    std::vector<Camera*> cameras;  // active and enabled, in drawing order
    Light* sun = nullptr;
    std::vector<RenderItem> items;               // mesh renderers and mesh particles
    std::vector<const ParticleSystem*> quadEffects;  // quad particles, turned to each camera when drawn
};

// Everything active in the app. Objects with no mesh, or whose mesh cannot be found, are left out.
RenderScene CollectRenderScene(App& app);
// The same into a scene kept from frame to frame, so that its lists keep their storage.
void CollectRenderScene(App& app, RenderScene& scene);

// Appends one camera-facing quad per living particle of a quad effect.
void AppendQuadParticles(const ParticleSystem& effect, const Camera& camera, std::vector<RenderItem>& items);

// The items one camera draws: those of its layers inside its view. Opaque ones grouped so
// that equal mesh, submesh and material follow each other (one instanced draw each);
// transparent ones from far to near along the camera's forward axis (right for the tilted
// orthographic view, where distance to the camera's position would mislead).
// What the opaque draws are ordered by, read out of the items once so that the sort touches
// one small array instead of following every item's mesh and material.
struct OpaqueSortKey {
    std::uint64_t mesh;
    std::uint32_t submesh;
    std::uint32_t index;  // into the items; ties keep the scene's order
    const void* material;
};
struct CameraDrawList {
    std::vector<std::uint32_t> opaque;
    std::vector<std::uint32_t> transparent;
    std::vector<float> depth;  // sort keys of the see-through items, kept for the next frame
    std::vector<OpaqueSortKey> opaqueKeys;  // the same for the opaque ones
};
CameraDrawList BuildCameraDrawList(const std::vector<RenderItem>& items, const Camera& camera, glm::ivec2 screenSize);
void BuildCameraDrawList(const std::vector<RenderItem>& items, const Camera& camera, glm::ivec2 screenSize,
                         CameraDrawList& list);

// The world box of a mesh's bounds under a transform.
void TransformBounds(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi, glm::vec3& outLo, glm::vec3& outHi);

}  // namespace tw
