#pragma once
// The figure the champion, gacha and obtain panels show in place of the playing champion.
//
// How a panel uses it:
//
//     ChampionPreview* p = MakeChampionPreview(championId, container, worldPosition);
//     if (!owned) p->SetNotHaveMaterial();
//     if (!owned && row.isHidden) p->SetHiddenMaterial();   // after SetNotHaveMaterial
//     p->SclaeUpChampionPreview();                          // body to 2 (focused) ...
//     p->ScaleDownChampionPreview();                        // ... and back to 1
//
// - Every champion has its own preview template (PrefabManager::GetChampionPreviewPrefab),
//   written in assets/templates/previews/champion_previews.json: a root with this component and an
//   Animator (a gentle idle sway of body/model), `body` scaled by the two sequences, and the
//   renderers in `championRenderer`, which the three looks re-skin with shared materials.
// - A figure faces -z (its template turns body round), so a camera on the -z side looking
//   along +z sees its face, with higher x to the right of the picture.
// - Previews stand far away from the path (the panels use z = 1000 and beyond), each panel's
//   own camera draws them into a named render texture, and an Image of the panel whose
//   `sprite` names that texture shows the picture (see assets/scenes/README.md).
// - A preview lives under its panel's container and goes when the panel rebuilds it
//   (DestroyChildren in WidgetHelpers.h); a new instance already has its owned look.
// - ChampionPreviewLook names the look a preview now wears, for the panels' dump entries.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tw {

class ChampionPreview final : public ComponentT<ChampionPreview> {
public:
    std::string championId;
    int championIndex = 0;
    std::vector<Ref<MeshRenderer>> championRenderer;
    std::string haveMaterial = "champion_original";  // material names
    std::string notHaveMaterial = "champion_unowned";
    std::string hiddenMaterial = "champion_hidden";
    Ref<Animator> animator;
    Ref<GameObject> body;
    float scaleDuration = 0.2f;

    void SetOriginalMaterial();
    void SetNotHaveMaterial();
    void SetHiddenMaterial();
    // Both stop the scale sequence in progress and go on from the scale reached.
    void SclaeUpChampionPreview();
    void ScaleDownChampionPreview();
    // Stills the figure (the share picture poses it at rest).
    void StopAnimation();

    // The local scale of body on x (1 in the row, 2 focused).
    float BodyScale() const;

    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

private:
    Sequence ScaleTo(float target);
    void StopScaling();

    SequenceHandle scaleDown_;
    SequenceHandle scaleUp_;
};

// An instance of the champion's preview template under parent at a world position, no
// rotation; null (with the registry's log line) when the champion has no preview.
ChampionPreview* MakeChampionPreview(const std::string& championId, GameObject* parent, glm::vec3 worldPosition);

// "have", "nothave", "hidden" (or "" for no renderer): the look the first renderer wears.
std::string ChampionPreviewLook(const ChampionPreview& preview);

}  // namespace tw
