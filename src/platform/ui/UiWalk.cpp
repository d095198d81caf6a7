#include "platform/ui/UiWalk.h"

#include <algorithm>

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/LayoutGroup.h"

namespace tw {

namespace {

struct Walker {
    const std::function<void(const UiVisit&)>& visit;
    const Canvas& canvas;

    void Visit(GameObject& object, const UiNode& node, GroupState parentGroup, std::optional<UiRect> clip) {
        const GroupState group = ApplyGroup(parentGroup, object);
        if (group.alpha <= 0.0f) return;
        visit(UiVisit{object, node, group, clip, canvas});
        if (object.childCount() == 0) return;

        std::optional<UiRect> childClip = clip;
        if (const RectMask2D* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled()) {
            const UiRect own = node.Screen();
            childClip = clip ? Intersect(*clip, own) : std::optional<UiRect>(own);
            if (!childClip) return;  // nothing below can show
        }
        ArrangeChildrenOf(object, node.size);
        for (std::size_t i = 0; i < object.childCount(); ++i) {
            GameObject* child = object.GetChild(i);
            if (!child->IsAlive() || !child->activeSelf()) continue;
            Visit(*child, ChildNode(node, *child), group, childClip);
        }
    }
};

}  // namespace

std::optional<UiRect> Intersect(const UiRect& a, const UiRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return UiRect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// The active root canvases in scene order, found again only when the scenes change: every
// raycast and draw list asks, and the search visits every object.
struct RootCanvases {
    std::uint64_t generation = 0;
    std::vector<Ref<Canvas>> inSceneOrder;
};

}  // namespace

std::vector<Canvas*> RootCanvasesInOrder() {
    std::vector<Canvas*> canvases;
    App* app = App::TryCurrent();
    if (!app) return canvases;
    RootCanvases& found = app->State<RootCanvases>();
    if (found.generation != GameObject::hierarchyGeneration()) {
        found.inSceneOrder.clear();
        for (GameObject* o : app->AllObjects()) {
            Canvas* canvas = o->GetComponent<Canvas>();
            if (canvas && o->activeInHierarchy() && RootCanvasOf(*o) == canvas) found.inSceneOrder.emplace_back(canvas);
        }
        found.generation = GameObject::hierarchyGeneration();
    }
    canvases.reserve(found.inSceneOrder.size());
    for (const Ref<Canvas>& ref : found.inSceneOrder)
        if (Canvas* canvas = ref.Get(); canvas && canvas->enabled()) canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void WalkCanvas(const Canvas& canvas, glm::vec2 screenSize, const std::function<void(const UiVisit&)>& visit) {
    const Canvas::ScreenLayout layout = canvas.Layout(screenSize);
    const std::optional<UiRect> clip = layout.pillarboxed ? std::optional<UiRect>(layout.area) : std::nullopt;
    // The group above the canvas object still fades it.
    GroupState above;
    if (const GameObject* parent = canvas.gameObject().parent()) above = GroupStateOf(*parent);
    Walker walker{visit, canvas};
    walker.Visit(canvas.gameObject(), canvas.RootNode(screenSize), above, clip);
}

void WalkUi(glm::vec2 screenSize, const std::function<void(const UiVisit&)>& visit) {
    for (Canvas* canvas : RootCanvasesInOrder()) WalkCanvas(*canvas, screenSize, visit);
}

}  // namespace tw
