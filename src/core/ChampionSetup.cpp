#include "core/ChampionSetup.h"

#include <memory>
#include <string>

#include "core/ChampionComponent.h"
#include "platform/graphics/Material.h"
#include "platform/template/ComponentRegistry.h"

namespace tw {

namespace {

void DefineIfMissing(const std::string& name, Color color, bool useVertexColors, bool unlit) {
    if (FindMaterial(name)) return;
    auto material = std::make_shared<Material>();
    material->name = name;
    material->color = color;
    material->useVertexColors = useVertexColors;
    material->unlit = unlit;
    AddMaterial(material);
}

}  // namespace

void RegisterChampionComponentTypes() { RegisterComponentType<ChampionComponent>("ChampionComponent"); }

void EnsureChampionMaterials() {
    DefineIfMissing("champion_original", Color::White(), true, false);
    // A blink reads as a bright red flash over the whole figure.
    DefineIfMissing("champion_damaged", Color::FromBytes(0xFF, 0x5A, 0x5A), false, true);
    // The same hit without the flashing, for reduced motion: the figure's own colours, warmed.
    DefineIfMissing("champion_hurt", Color::FromBytes(0xFF, 0x9A, 0x8C), true, false);
    // Charcoal rather than pure black, so the burnt figure still shows its shape.
    DefineIfMissing("champion_black", Color::FromBytes(0x2B, 0x26, 0x22), false, false);
    DefineIfMissing("champion_effect", Color::White(), true, true);
    // The menus' previews: a champion not owned yet is a dim version of itself; a hidden one
    // is only a plain silhouette, so its look stays a surprise.
    DefineIfMissing("champion_unowned", Color::FromBytes(0x5A, 0x55, 0x66), true, false);
    DefineIfMissing("champion_hidden", Color::FromBytes(0x3B, 0x2E, 0x5A), false, false);
}

void SetChampionOutline(Color color) {
    EnsureChampionMaterials();
    constexpr float kWidth = 0.055f;  // about half a voxel of a champion's figure
    for (const char* name : {"champion_original", "champion_damaged", "champion_hurt", "champion_black"})
        if (const MaterialPtr m = FindMaterial(name)) {
            m->outline = color;
            m->outlineWidth = kWidth;
        }
}

}  // namespace tw
