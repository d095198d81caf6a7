/*
 * Works out which part of the screen a canvas covers, how many pixels one canvas unit takes there,
 * and what alpha and locks an object inherits from the groups above it. Layout asks an enabled
 * CanvasScaler on the canvas's own object for the area first, then for the scale of that area, and
 * RootNode turns the result into a node in canvas units. The group functions fold their state from
 * the topmost object down.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/ui/RectTransform.h"

namespace tw {

Canvas::ScreenLayout Canvas::Layout(glm::vec2 screenSize) const {
    ScreenLayout layout;
    layout.area = {0.0f, 0.0f, screenSize.x, screenSize.y};
    const CanvasScaler* scaler = HasOwner() ? gameObject().GetComponent<CanvasScaler>() : nullptr;
    if (scaler && scaler->enabled()) {
        layout.area = scaler->Area(screenSize);
        layout.scaleFactor = scaler->ScaleFactorFor({layout.area.width, layout.area.height});
    }
    // The half pixel of slack keeps rounding from marking a full-width area as narrower than the
    // screen.
    layout.pillarboxed = layout.area.width + 0.5f < screenSize.x;
    return layout;
}

UiNode Canvas::RootNode(glm::vec2 screenSize) const {
    const ScreenLayout layout = Layout(screenSize);
    UiNode node;
    node.scale = glm::vec2(layout.scaleFactor);
    // Pixels become canvas units here. With the scaler's default fields on a 1920x1080 screen the
    // area is 751 pixels wide, the factor is 751 / 790 = 0.951, and the size comes out at about
    // 790 x 1136.
    node.size = glm::vec2(layout.area.width, layout.area.height) / layout.scaleFactor;
    node.min = -0.5f * node.size;
    node.origin = {layout.area.x + 0.5f * layout.area.width, layout.area.y + 0.5f * layout.area.height};
    return node;
}

void Canvas::VisitFields(FieldVisitor& v) { v.Field("sortingOrder", sortingOrder); }

const std::vector<std::string_view>& CanvasScaleModeNames() {
    static const std::vector<std::string_view> names{"constantPixelSize", "scaleWithScreenSize"};
    return names;
}

const std::vector<std::string_view>& ScreenMatchModeNames() {
    static const std::vector<std::string_view> names{"matchWidthOrHeight", "expand", "shrink"};
    return names;
}

UiRect CanvasScaler::Area(glm::vec2 screenSize) const {
    const UiRect whole{0.0f, 0.0f, screenSize.x, screenSize.y};
    if (uiScaleMode != CanvasScaleMode::scaleWithScreenSize || !keepReferenceAspect) return whole;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return whole;
    const float aspect = referenceResolution.x / referenceResolution.y;
    const float width = std::round(screenSize.y * aspect);
    // A screen no wider than the reference shape is used whole: at 1080x2400 the column would need
    // 1669 pixels.
    if (width >= screenSize.x) return whole;
    // A centred column on whole pixels, so edges stay crisp.
    return {std::floor((screenSize.x - width) * 0.5f), 0.0f, width, screenSize.y};
}

float CanvasScaler::ScaleFactorFor(glm::vec2 areaSize) const {
    float factor = scaleFactor;
    // Sizes must be above zero for the divisions and log2 below; otherwise the plain scaleFactor
    // stands, as it does in constantPixelSize.
    if (uiScaleMode == CanvasScaleMode::scaleWithScreenSize && referenceResolution.x > 0.0f &&
        referenceResolution.y > 0.0f && areaSize.x > 0.0f && areaSize.y > 0.0f) {
        const float byWidth = areaSize.x / referenceResolution.x;
        const float byHeight = areaSize.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::matchWidthOrHeight: {
                // Blend in log space, so halfway between x2 and x0.5 is x1.
                const float t = Clamp01(matchWidthOrHeight);
                factor = std::exp2(std::log2(byWidth) * (1.0f - t) + std::log2(byHeight) * t);
                break;
            }
            // The smaller ratio lets the whole reference fit, and the larger one keeps the canvas
            // within it: ratios 2 and 1.5 give 1.5 for expand and 2 for shrink.
            case ScreenMatchMode::expand: factor = std::min(byWidth, byHeight); break;
            case ScreenMatchMode::shrink: factor = std::max(byWidth, byHeight); break;
        }
    }
    factor *= scaleMultiplier;
    // RootNode divides by this factor, so a zero, negative or NaN result becomes a tiny positive
    // one.
    return factor > 1e-4f ? factor : 1e-4f;
}

void CanvasScaler::VisitFields(FieldVisitor& v) {
    v.Enum("uiScaleMode", uiScaleMode, CanvasScaleModeNames());
    v.Field("referenceResolution", referenceResolution);
    v.Enum("screenMatchMode", screenMatchMode, ScreenMatchModeNames());
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("scaleFactor", scaleFactor);
    v.Field("scaleMultiplier", scaleMultiplier);
    v.Field("keepReferenceAspect", keepReferenceAspect);
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

GroupState ApplyGroup(GroupState parent, const GameObject& object) {
    const CanvasGroup* group = object.GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) return parent;
    // Starting from a fresh state lets a subtree stay visible and usable inside a faded or locked
    // parent. Otherwise a lock from above cannot be undone here, and alphas multiply: 0.5 under
    // 0.5 gives 0.25.
    GroupState state = group->ignoreParentGroups ? GroupState{} : parent;
    state.alpha *= Clamp01(group->alpha);
    state.interactable = state.interactable && group->interactable;
    state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    return state;
}

GroupState GroupStateOf(const GameObject& object) {
    // From the root down, on the call stack: buttons ask this every frame.
    const GameObject* parent = object.parent();
    return ApplyGroup(parent ? GroupStateOf(*parent) : GroupState{}, object);
}

}  // namespace tw
