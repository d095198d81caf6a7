#include "platform/graphics/MeshRenderer.h"

#include <algorithm>

namespace tw {

namespace {
// Room kept in each slot's name: a library name up to this long replaces another in place.
constexpr std::size_t kNameRoom = 32;
}  // namespace

std::unique_ptr<Component> MeshRenderer::Clone() const {
    // The template finds its mesh once, as its first copy is made (when a pool is filled, as
    // a scene is set up), and every copy shares it: a copy's first draw in play neither reads
    // a model file nor looks one up.
    GetMesh();
    auto copy = std::make_unique<MeshRenderer>(*this);
    copy->MakeSlots();
    return copy;
}

void MeshRenderer::MakeSlots() {
    // An empty list takes one slot when a material is set in code.
    const std::size_t slots = MaterialCount();
    materials.reserve(slots);
    for (std::string& name : materials) name.reserve(kNameRoom);
    materials_.reserve(slots);
    materials_.resize(materials.size());
    setInCode_.reserve(slots);
    setInCode_.resize(materials.size(), 0);
}

MeshPtr MeshRenderer::GetMesh() const {
    if (mesh_ && meshName_ == mesh) return mesh_;
    meshName_ = mesh;
    mesh_ = mesh.empty() ? nullptr : FindMesh(mesh);
    return mesh_;
}

void MeshRenderer::SetMesh(MeshPtr m) {
    mesh_ = std::move(m);
    mesh = mesh_ ? mesh_->name : std::string();
    meshName_ = mesh;
}

MaterialPtr MeshRenderer::GetSharedMaterial(std::size_t slot) const {
    if (materials.empty()) return DefaultMaterial();
    slot = std::min(slot, materials.size() - 1);
    if (materials_.size() != materials.size()) materials_.resize(materials.size());
    if (libraryGeneration_ != MaterialLibraryGeneration()) {
        // Names may mean other objects now: look them up again, but keep what code set.
        libraryGeneration_ = MaterialLibraryGeneration();
        for (std::size_t i = 0; i < materials.size(); ++i)
            if (i >= setInCode_.size() || !setInCode_[i]) materials_[i].reset();
    }
    MaterialPtr& cached = materials_[slot];
    if (!cached || cached->name != materials[slot]) {
        cached = GetMaterial(materials[slot]);
        if (slot < setInCode_.size()) setInCode_[slot] = 0;
    }
    return cached;
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material, std::size_t slot) {
    if (!material) material = DefaultMaterial();
    if (materials_.size() != materials.size()) materials_.resize(materials.size());
    if (materials.size() <= slot) {
        // New slots repeat the last material, as they showed it before.
        const MaterialPtr last = materials.empty() ? DefaultMaterial() : GetSharedMaterial(materials.size() - 1);
        materials.resize(slot + 1, last->name);
        materials_.resize(slot + 1, last);
    }
    if (setInCode_.size() < materials.size()) setInCode_.resize(materials.size(), 0);
    materials[slot] = material->name;
    materials_[slot] = std::move(material);
    setInCode_[slot] = 1;
}

void MeshRenderer::SetAllMaterials(const MaterialPtr& material) {
    const std::size_t n = MaterialCount();
    for (std::size_t i = 0; i < n; ++i) SetSharedMaterial(material, i);
}

void SetMaterialOfAll(const std::vector<Ref<MeshRenderer>>& renderers, const std::string& materialName) {
    if (materialName.empty()) return;
    const MaterialPtr material = GetMaterial(materialName);
    for (const Ref<MeshRenderer>& r : renderers)
        if (MeshRenderer* renderer = r.Get()) renderer->SetAllMaterials(material);
}

}  // namespace tw
