#pragma once
// Draws a mesh at its object's transform. Each submesh of the mesh takes the material of the
// same index (the last material serves the rest). Meshes and materials are named in template
// data ("cube", "models/kobble.vox"; material names of the library) or set directly in code.
#include <string>
#include <vector>

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/scene/Component.h"

namespace tw {

class MeshRenderer : public ComponentT<MeshRenderer> {
public:
    std::string mesh;                    // name for FindMesh; empty with no mesh set: nothing drawn
    std::vector<std::string> materials;  // names for GetMaterial; empty: the default white one
    Color color = Color::White();        // this renderer's own tint, multiplied with the material's
    Color emission{0, 0, 0, 1};          // this renderer's own glow, added to the material's
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;                       // seen by cameras whose cullingMask has this bit

    // The mesh drawn: the one set in code, or the one named by `mesh`.
    MeshPtr GetMesh() const;
    void SetMesh(MeshPtr m);

    // The shared material of a slot (slot 0 when there is only one), never null.
    MaterialPtr GetSharedMaterial(std::size_t slot = 0) const;
    void SetSharedMaterial(MaterialPtr material, std::size_t slot = 0);
    // Gives every slot the same material.
    void SetAllMaterials(const MaterialPtr& material);
    std::size_t MaterialCount() const { return materials.empty() ? 1 : materials.size(); }

    // A copy (an instance of a template, a pool's spare) comes with its mesh found and its
    // material slots made, so that drawing it and setting its materials on its first use in
    // play make no heap call.
    std::unique_ptr<Component> Clone() const override;

    void VisitFields(FieldVisitor& v) override {
        v.Field("mesh", mesh);
        v.Field("materials", materials);
        v.Field("color", color);
        v.Field("emission", emission);
        v.Field("castShadows", castShadows);
        v.Field("receiveShadows", receiveShadows);
        v.Field("layer", layer);
    }

private:
    void MakeSlots();

    // Resolved from the names, or set in code; re-resolved when a name no longer matches.
    mutable MeshPtr mesh_;
    mutable std::string meshName_;
    mutable std::vector<MaterialPtr> materials_;
    mutable std::vector<char> setInCode_;  // per slot: the material came from SetSharedMaterial
    mutable std::uint64_t libraryGeneration_ = 0;
};

// Gives every slot of every renderer listed (empty entries skipped) the named shared
// material; an empty name changes nothing.
void SetMaterialOfAll(const std::vector<Ref<MeshRenderer>>& renderers, const std::string& materialName);

}  // namespace tw
