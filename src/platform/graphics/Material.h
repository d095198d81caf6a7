#pragma once
// How a surface looks. Materials are shared: every renderer that holds one sees a change of
// its colour at once (a theme recolours all its blocks, a blink swaps a champion's look).
// A renderer's own tint (MeshRenderer::color) multiplies on top without touching the shared one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/Color.h"

namespace tw {

struct Material {
    std::string name;
    Color color = Color::White();        // multiplies the mesh's vertex colours and the texture
    Color emissive{0, 0, 0, 1};          // light of its own, added after shading (rgb)
    bool transparent = false;            // blended with alpha, drawn after opaque things, far to near
    std::string texture;                 // PNG under the asset folder; empty: none
    bool useVertexColors = true;         // false: ignore the mesh's colours (flat flash looks)
    bool unlit = false;                  // colour as is, no sun or shadow
    float glossiness = 0.0f;             // 0 matte .. 1 a tight bright highlight (ice)
    // A line round the figure's outline (drawn when its alpha is above 0), outlineWidth world
    // units wide: it keeps a figure apart from a ground of its own colours.
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0.0f;
};

using MaterialPtr = std::shared_ptr<Material>;

// Materials by name, shared by the whole program: themes and templates refer to them by name.
// FindMaterial gives null for an unknown name; GetMaterial creates a white one.
MaterialPtr FindMaterial(const std::string& name);
MaterialPtr GetMaterial(const std::string& name);
// Adds or replaces the material under its name.
void AddMaterial(MaterialPtr material);
void ClearMaterials();
// Changes whenever a name of the library comes to mean another object, so holders of a
// material by name know to look it up again.
std::uint64_t MaterialLibraryGeneration();

// The white material used where a renderer has none.
const MaterialPtr& DefaultMaterial();

}  // namespace tw
