/*
 * Builds the list of things to draw by walking the UI and turning each visited object into items.
 * Every visit brings the object's node, its combined group state and an optional clip, from which
 * the items take their pixel rectangle, fade and clipping. Items are appended in drawing order, so
 * later ones lie on top. Sprite paths and text runs are shared rather than copied, which keeps
 * building a list each frame cheap.
 */
#include "platform/ui/UiDraw.h"

#include <cmath>
#include <mutex>
#include <unordered_set>

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiWalk.h"

namespace tw {

namespace {

Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

bool Drawn(const Graphic* g) { return g && g->enabled(); }

void EmitImage(const Image& image, const UiVisit& at, UiDrawList& out) {
    const Color color = Faded(image.color, at.group.alpha);
    // A fully transparent image still gets an item when its shadow has some alpha.
    if (color.a <= 0.0f && !(image.shadow && image.shadowColor.a > 0.0f)) return;
    UiDrawItem& item = out.items.emplace_back();
    item.kind = image.DrawKind();
    item.rect = at.node.Screen();
    item.color = color;
    // The scale can be negative on a mirrored node, while a radius cannot, hence the absolute
    // value.
    item.cornerRadius = image.cornerRadius * std::abs(at.node.scale.y);
    item.sprite = image.sprite;
    item.shadow = image.shadow;
    item.shadowColor = Faded(image.shadowColor, at.group.alpha);
    item.shadowOffset = image.shadowOffset * at.node.scale;
    // Without a clip the item keeps its default zero-size rectangle, which means unclipped.
    if (at.clip) item.clip = *at.clip;
}

void EmitText(const Text& text, const UiVisit& at, UiDrawList& out) {
    const float alpha = at.group.alpha;
    if (text.text.empty() || text.color.a * alpha <= 0.0f) return;
    UiDrawItem& item = out.items.emplace_back();
    item.kind = UiDrawKind::text;
    item.rect = at.node.Screen();
    item.color = Faded(text.color, alpha);
    item.runs = text.SharedRunsAt(std::abs(at.node.scale.y), alpha);
    item.alignment = text.alignment;
    item.lineSpacing = text.lineSpacing;
    item.wrap = text.horizontalOverflow == HorizontalWrapMode::wrap;
    item.equalWidthDigits = text.equalWidthDigits;
    item.shrinkToFit = text.shrinkToFit;
    item.grow = UiText().scale;
    if (const Outline* outline = at.object.GetComponent<Outline>(); outline && outline->enabled()) {
        item.outline = true;
        // With useGraphicAlpha the outline fades along with the text: text alpha 0.5 in a group at
        // 0.5 multiplies the outline's own alpha by 0.25.
        item.outlineColor = Faded(outline->effectColor, outline->useGraphicAlpha ? text.color.a * alpha : 1.0f);
        item.outlineDistance = outline->effectDistance * at.node.scale;
    }
    if (at.clip) item.clip = *at.clip;
}

}  // namespace

namespace {

// is_transparent, together with std::equal_to<>, lets the set be searched by string_view without
// building a std::string for each lookup.
struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

SpriteName::SpriteName(std::string_view path) {
    // An empty path keeps the pointer to Empty(), the same one a default SpriteName holds.
    // Equality of two names compares pointers only, so a separate kept copy of "" would make the
    // two differ.
    if (path.empty()) return;
    // Node-based, so a kept path never moves; never emptied, so every SpriteName stays valid.
    static std::unordered_set<std::string, PathHash, std::equal_to<>> kept;
    // The set is shared by all threads, so the search and the insertion happen under one lock.
    static std::mutex guard;
    const std::lock_guard lock(guard);
    auto it = kept.find(path);
    if (it == kept.end()) it = kept.emplace(path).first;
    name_ = &*it;
}

// A function-local static is built on first use, so even a SpriteName created during static
// initialisation has a string to point to.
const std::string& SpriteName::Empty() {
    static const std::string empty;
    return empty;
}

const SharedRuns::List& SharedRuns::Empty() {
    static const List empty;
    return empty;
}

UiTextSettings& UiText() { return App::Current().State<UiTextSettings>(); }

const std::vector<std::string_view>& TextAnchorNames() {
    static const std::vector<std::string_view> names{"upperLeft",  "upperCenter", "upperRight",
                                                     "middleLeft", "middleCenter", "middleRight",
                                                     "lowerLeft",  "lowerCenter", "lowerRight"};
    return names;
}

namespace {

// The focus ring stands just outside the widget and follows its shape: round for a round
// picture, the widget's own corners grown by the gap otherwise. A soft dark edge under the
// gold keeps it readable on the pale cards.
void EmitFocusRing(const EventSystem& events, const UiVisit& at, UiDrawList& out) {
    const float scale = std::abs(at.node.scale.y);
    const float gap = events.focusGap * scale, width = events.focusWidth * scale;
    const UiRect r = at.node.Screen();
    UiDrawItem& item = out.items.emplace_back();
    item.kind = UiDrawKind::ring;
    // The ring is drawn inside its rectangle, so the rectangle grows by gap and width on each
    // side. A 100 by 40 widget at (50, 50) with gap 4 and width 3 gives (43, 43), 114 by 54.
    item.rect = {r.x - gap - width, r.y - gap - width, r.width + 2 * (gap + width), r.height + 2 * (gap + width)};
    const Image* image = at.object.GetComponent<Image>();
    // A sprite counts as round when its sides differ by less than 2 pixels; its ring then gets
    // half the width as radius and becomes a circle.
    const bool round = image && image->DrawKind() == UiDrawKind::sprite && std::abs(r.width - r.height) < 2.0f;
    const float own = image ? image->cornerRadius * scale : 0.0f;
    item.cornerRadius = round ? item.rect.width * 0.5f : own + gap + width;
    item.ringWidth = width;
    item.color = Faded(events.focusColor, at.group.alpha);
    item.shadow = true;
    item.shadowColor = Faded(Color{0.16f, 0.12f, 0.23f, 0.45f}, at.group.alpha);
    item.shadowOffset = glm::vec2(0.0f, -2.0f) * scale;
    if (at.clip) item.clip = *at.clip;
}

// The order sets what covers what on one object: image, then text, then focus ring.
void Emit(const UiVisit& at, UiDrawList& list, const GameObject* focused) {
    if (const Image* image = at.object.GetComponent<Image>(); Drawn(image)) EmitImage(*image, at, list);
    if (const Text* text = at.object.GetComponent<Text>(); Drawn(text)) EmitText(*text, at, list);
    if (focused == &at.object)
        if (const EventSystem* events = EventSystem::Instance()) EmitFocusRing(*events, at, list);
}

const GameObject* Focused() {
    const EventSystem* events = EventSystem::Instance();
    return events ? events->focusedObject() : nullptr;
}

}  // namespace

UiDrawList CollectUiDrawList(glm::vec2 screenSize) {
    UiDrawList list;
    CollectUiDrawList(screenSize, list);
    return list;
}

void CollectUiDrawList(glm::vec2 screenSize, UiDrawList& list) {
    // Clearing keeps the vector's capacity, so a list reused from frame to frame rarely allocates.
    list.items.clear();
    const GameObject* focused = Focused();
    WalkUi(screenSize, [&list, focused](const UiVisit& at) { Emit(at, list, focused); });
}

// Pictures of one canvas (the death caption) are not the screen: no focus in them.
UiDrawList CollectCanvasDrawList(const Canvas& canvas, glm::vec2 pictureSize) {
    UiDrawList list;
    WalkCanvas(canvas, pictureSize, [&list](const UiVisit& at) { Emit(at, list, nullptr); });
    return list;
}

}  // namespace tw
