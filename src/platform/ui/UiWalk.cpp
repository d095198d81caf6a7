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
    std::vector<Canvas*> shown, next;  // the enabled ones in drawing order, and the scratch
};

}  // namespace

const std::vector<Canvas*>& RootCanvasesInOrder() {
    static const std::vector<Canvas*> none;
    App* app = App::TryCurrent();
    if (!app) return none;
    RootCanvases& found = app->State<RootCanvases>();
    if (found.generation != GameObject::hierarchyGeneration()) {
        found.inSceneOrder.clear();
        for (GameObject* o : app->LiveObjects()) {
            Canvas* canvas = o->GetComponent<Canvas>();
            if (canvas && o->activeInHierarchy() && RootCanvasOf(*o) == canvas) found.inSceneOrder.emplace_back(canvas);
        }
        found.generation = GameObject::hierarchyGeneration();
    }
    std::vector<Canvas*>& next = found.next;
    next.clear();
    for (const Ref<Canvas>& ref : found.inSceneOrder)
        if (Canvas* canvas = ref.Get(); canvas && canvas->enabled()) next.push_back(canvas);
    // A stable insertion sort: few canvases, and no buffer to allocate as std::stable_sort would.
    for (std::size_t i = 1; i < next.size(); ++i)
        for (std::size_t j = i; j > 0 && next[j]->sortingOrder < next[j - 1]->sortingOrder; --j)
            std::swap(next[j], next[j - 1]);
    // Untouched while the answer stays the same: a raycast from inside a walk asks again.
    if (next != found.shown) found.shown = next;
    return found.shown;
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
    // By index: a visit may change which canvases are shown.
    const std::vector<Canvas*>& canvases = RootCanvasesInOrder();
    for (std::size_t i = 0; i < canvases.size(); ++i) WalkCanvas(*canvases[i], screenSize, visit);
}

}  // namespace tw
