#pragma once
// One walk over every UI object on the screen, back to front, shared by drawing and hit
// testing so both always agree on order, placement, fading and clipping.
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class GameObject;

struct UiVisit {
    GameObject& object;
    const UiNode& node;
    GroupState group;             // alpha above 0 here: faded-out subtrees are skipped
    std::optional<UiRect> clip;   // none: not clipped
    const Canvas& canvas;
};

// The active, enabled root canvases of the running app, back to front.
const std::vector<Canvas*>& RootCanvasesInOrder();

// Visits every active object under those canvases, parents before children, earlier
// siblings before later ones; layout groups are arranged before their children are placed.
void WalkUi(glm::vec2 screenSize, const std::function<void(const UiVisit&)>& visit);
// The same walk over one root canvas, enabled or not (a canvas drawn only into a camera's
// picture stays disabled for the screen).
void WalkCanvas(const Canvas& canvas, glm::vec2 screenSize, const std::function<void(const UiVisit&)>& visit);

// The overlap of two rectangles; none when they do not overlap.
std::optional<UiRect> Intersect(const UiRect& a, const UiRect& b);

}  // namespace tw
