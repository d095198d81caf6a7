#include "platform/ui/UiDraw.h"

#include <cmath>

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"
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
    if (color.a <= 0.0f && !(image.shadow && image.shadowColor.a > 0.0f)) return;
    UiDrawItem item;
    item.kind = image.DrawKind();
    item.rect = at.node.Screen();
    item.color = color;
    item.cornerRadius = image.cornerRadius * std::abs(at.node.scale.y);
    item.sprite = image.sprite;
    item.shadow = image.shadow;
    item.shadowColor = Faded(image.shadowColor, at.group.alpha);
    item.shadowOffset = image.shadowOffset * at.node.scale;
    if (at.clip) item.clip = *at.clip;
    out.items.push_back(std::move(item));
}

void EmitText(const Text& text, const UiVisit& at, UiDrawList& out) {
    const float alpha = at.group.alpha;
    if (text.text.empty() || text.color.a * alpha <= 0.0f) return;
    UiDrawItem item;
    item.kind = UiDrawKind::text;
    item.rect = at.node.Screen();
    item.color = Faded(text.color, alpha);
    item.runs = text.Runs(std::abs(at.node.scale.y), alpha);
    item.alignment = text.alignment;
    item.lineSpacing = text.lineSpacing;
    item.wrap = text.horizontalOverflow == HorizontalWrapMode::wrap;
    item.equalWidthDigits = text.equalWidthDigits;
    item.shrinkToFit = text.shrinkToFit;
    item.grow = UiText().scale;
    if (const Outline* outline = at.object.GetComponent<Outline>(); outline && outline->enabled()) {
        item.outline = true;
        item.outlineColor = Faded(outline->effectColor, outline->useGraphicAlpha ? text.color.a * alpha : 1.0f);
        item.outlineDistance = outline->effectDistance * at.node.scale;
    }
    if (at.clip) item.clip = *at.clip;
    out.items.push_back(std::move(item));
}

}  // namespace

UiTextSettings& UiText() { return App::Current().State<UiTextSettings>(); }

const std::vector<std::string_view>& TextAnchorNames() {
    static const std::vector<std::string_view> names{"upperLeft",  "upperCenter", "upperRight",
                                                     "middleLeft", "middleCenter", "middleRight",
                                                     "lowerLeft",  "lowerCenter", "lowerRight"};
    return names;
}

namespace {
void Emit(const UiVisit& at, UiDrawList& list) {
    if (const Image* image = at.object.GetComponent<Image>(); Drawn(image)) EmitImage(*image, at, list);
    if (const Text* text = at.object.GetComponent<Text>(); Drawn(text)) EmitText(*text, at, list);
}
}  // namespace

UiDrawList CollectUiDrawList(glm::vec2 screenSize) {
    UiDrawList list;
    WalkUi(screenSize, [&list](const UiVisit& at) { Emit(at, list); });
    return list;
}

UiDrawList CollectCanvasDrawList(const Canvas& canvas, glm::vec2 pictureSize) {
    UiDrawList list;
    WalkCanvas(canvas, pictureSize, [&list](const UiVisit& at) { Emit(at, list); });
    return list;
}

}  // namespace tw
