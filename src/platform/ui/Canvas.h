#pragma once
// Canvases and the things that act on whole subtrees of UI objects.
//
// A Canvas makes its object the root of a screen-space overlay: drawn over the scene, on
// the whole screen. Root canvases are drawn in sortingOrder (higher in front; equal orders
// in hierarchy order, objects kept across scene loads first). A canvas below another
// canvas is simply part of the outer one: its own sortingOrder is not used.
//
// The CanvasScaler on a canvas object sets how many pixels one canvas unit is. The UI is
// laid out for a portrait phone: with scaleWithScreenSize the canvas is sized from its
// reference resolution, matching its width, its height, or a log-blend of both; when
// keepReferenceAspect is on and the screen is wider than the reference (a tablet, a desktop
// window), the canvas keeps the reference aspect in a centred column, clipped to it, so
// panels never stretch across a landscape window.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class GameObject;
struct UiNode;

class Canvas : public ComponentT<Canvas> {
public:
    int sortingOrder = 0;

    // The area of the screen the canvas covers and its pixels per canvas unit.
    struct ScreenLayout {
        UiRect area;
        float scaleFactor = 1.0f;
        bool pillarboxed = false;  // narrower than the screen: drawing is clipped to the area
    };
    ScreenLayout Layout(glm::vec2 screenSize) const;
    // The canvas's own node: its rectangle is the whole area.
    UiNode RootNode(glm::vec2 screenSize) const;

    void VisitFields(FieldVisitor& v) override;
};

enum class CanvasScaleMode { constantPixelSize, scaleWithScreenSize };
enum class ScreenMatchMode { matchWidthOrHeight, expand, shrink };
const std::vector<std::string_view>& CanvasScaleModeNames();
const std::vector<std::string_view>& ScreenMatchModeNames();

class CanvasScaler : public ComponentT<CanvasScaler> {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::scaleWithScreenSize;
    glm::vec2 referenceResolution{790.0f, 1136.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::matchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;   // 0 matches the width, 1 the height
    float scaleFactor = 1.0f;          // constantPixelSize: pixels per unit
    float scaleMultiplier = 1.0f;      // the player's UI size: above 1 makes everything bigger
    bool keepReferenceAspect = true;

    // The area of a screen of this size the canvas uses.
    UiRect Area(glm::vec2 screenSize) const;
    // Pixels per canvas unit for an area of this size.
    float ScaleFactorFor(glm::vec2 areaSize) const;

    void VisitFields(FieldVisitor& v) override;
};

// Fades and locks a subtree. Alpha multiplies down the tree; a subtree whose alpha comes
// to 0 is not drawn and takes no pointer (a panel faded out is gone for the player).
class CanvasGroup : public ComponentT<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;     // false: buttons, sliders and fields below ignore the player
    bool blocksRaycasts = true;   // false: the subtree lets the pointer through
    bool ignoreParentGroups = false;

    void VisitFields(FieldVisitor& v) override;
};

// Clips the drawing and the pointer of everything below it to its rectangle (scroll views).
class RectMask2D : public ComponentT<RectMask2D> {
public:
    void VisitFields(FieldVisitor&) override {}
};

// The combined groups of an object and its parents.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// The state below `parent` once the object's own group (if any, and enabled) is applied.
GroupState ApplyGroup(GroupState parent, const GameObject& object);
// Every group from the object up to its root canvas.
GroupState GroupStateOf(const GameObject& object);

}  // namespace tw
