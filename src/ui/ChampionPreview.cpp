/*
 * Shows a champion figure by swapping the materials of its renderers and easing the scale of its
 * body between 1 and 2. A panel makes the figure with MakeChampionPreview, picks a look, then
 * starts one of the two scale sequences. Both drive the same body through ScaleTo, so each start
 * first stops whatever scaling is still running. ChampionPreviewLook reads the look back from the
 * material names, so it depends on the same three name fields that the setters use.
 */
#include "ui/ChampionPreview.h"

#include <algorithm>

#include <glm/common.hpp>

#include "core/ChampionSetup.h"
#include "path/PrefabManager.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/time/Time.h"

namespace tw {

void ChampionPreview::Awake() { EnsureChampionMaterials(); }

void ChampionPreview::SetOriginalMaterial() { SetMaterialOfAll(championRenderer, haveMaterial); }
void ChampionPreview::SetNotHaveMaterial() { SetMaterialOfAll(championRenderer, notHaveMaterial); }
void ChampionPreview::SetHiddenMaterial() { SetMaterialOfAll(championRenderer, hiddenMaterial); }

void ChampionPreview::StopScaling() {
    StopSequence(scaleDown_);
    StopSequence(scaleUp_);
}

// Without the stop, a scale-down still running would write the same body each frame and the two
// would pull against each other.
void ChampionPreview::SclaeUpChampionPreview() {
    StopScaling();
    scaleUp_ = StartSequence(ScaleTo(2.0f));
}

void ChampionPreview::ScaleDownChampionPreview() {
    StopScaling();
    scaleDown_ = StartSequence(ScaleTo(1.0f));
}

// The pace is set each frame by the distance still to go, so the change speeds up as it
// nears the target: from 1 to 2 (or back) it takes half of scaleDuration.
Sequence ChampionPreview::ScaleTo(float target) {
    // The pose is mixed from the scale found here, so a sequence cut short at 1.5 leaves the next
    // one starting at 1.5 without a jump. With scaleDuration 0.2, 1 to 2 takes about 0.1 s and 1.5
    // to 2 about 0.05 s.
    if (!body) co_return;
    const glm::vec3 start = body->transform.localScale;
    float percent = 0.0f;
    while (percent <= 1.0f && body) {
        const float s = body->transform.localScale.x;
        // The callers pass 1 or 2, so 1.5 tells growing from shrinking and keeps the distance
        // positive on the way to the target.
        const float toGo = target > 1.5f ? target - s : s - target;
        // At (or past) the target, or with no duration, the next pose is the target itself.
        const float span = toGo * scaleDuration;
        percent += span > 0.0f ? Time::deltaTime() / span : 2.0f;
        body->transform.localScale = glm::mix(start, glm::vec3(target), std::min(percent, 1.0f));
        co_await NextFrame();
    }
}

void ChampionPreview::StopAnimation() {
    if (animator) animator->SetEnabled(false);
}

float ChampionPreview::BodyScale() const { return body ? body->transform.localScale.x : 1.0f; }

void ChampionPreview::VisitFields(FieldVisitor& v) {
    v.Field("championId", championId);
    v.Field("championIndex", championIndex);
    v.List("championRenderer", championRenderer);
    v.Field("haveMaterial", haveMaterial);
    v.Field("notHaveMaterial", notHaveMaterial);
    v.Field("hiddenMaterial", hiddenMaterial);
    v.Field("animator", animator);
    v.Field("body", body);
    v.Field("scaleDuration", scaleDuration);
}

ChampionPreview* MakeChampionPreview(const std::string& championId, GameObject* parent, glm::vec3 worldPosition) {
    PrefabManager* prefabs = PrefabManager::Instance();
    GameObject* prefab = prefabs ? prefabs->GetChampionPreviewPrefab(championId) : nullptr;
    if (!prefab) return nullptr;
    GameObject* instance = App::Current().Instantiate(*prefab);
    instance->transform.SetPosition(worldPosition);
    // glm takes w first, so this is the identity rotation.
    instance->transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (parent) instance->SetParent(parent, true);
    return instance->GetComponent<ChampionPreview>();
}

std::string ChampionPreviewLook(const ChampionPreview& preview) {
    for (const Ref<MeshRenderer>& r : preview.championRenderer) {
        const MeshRenderer* renderer = r.Get();
        // An empty reference is skipped; the first live renderer decides for the whole figure, and
        // a name matching neither special material counts as owned.
        if (!renderer) continue;
        const std::string& name = renderer->GetSharedMaterial()->name;
        if (name == preview.hiddenMaterial) return "hidden";
        if (name == preview.notHaveMaterial) return "nothave";
        return "have";
    }
    return "";
}

}  // namespace tw
