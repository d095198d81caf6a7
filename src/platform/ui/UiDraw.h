#pragma once
// What the UI widgets ask to be drawn in one frame, back to front, in screen pixels with
// the origin at the bottom left. The widgets build this list without knowing how it is drawn;
// a renderer draws it over the scene, and the headless runs simply ignore it.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Color.h"
#include "platform/ui/RichText.h"

namespace tw {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size

    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// ring: the outline of a rounded rectangle, ringWidth wide, inside rect (the focus mark).
enum class UiDrawKind { solid, rounded, sprite, text, ring };

// Where text sits inside its rectangle.
enum class TextAnchor {
    upperLeft, upperCenter, upperRight,
    middleLeft, middleCenter, middleRight,
    lowerLeft, lowerCenter, lowerRight,
};
// Member names in order, for field tables.
const std::vector<std::string_view>& TextAnchorNames();

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::solid;
    UiRect rect;
    Color color{1, 1, 1, 1};      // fill, or tint of a sprite; alpha already includes group fades
    float cornerRadius = 0;       // rounded, ring: pixels
    float ringWidth = 0;          // ring: pixels
    std::string sprite;           // sprite: path under the asset folder of a PNG
    // text
    std::vector<TextRun> runs;    // parsed rich text; run sizes are in pixels
    TextAnchor alignment = TextAnchor::middleCenter;
    float lineSpacing = 1.0f;
    bool wrap = false;            // break lines wider than the rectangle at spaces
    bool equalWidthDigits = false;  // digits stand in cells as wide as the widest digit
    bool shrinkToFit = false;       // lines wider than the rectangle are drawn smaller to fit
    // The player's larger text: the runs are drawn up to this many times their size, as far
    // as the text still fits its rectangle (or spills no further than at its own size).
    float grow = 1.0f;
    bool outline = false;         // the outline effect: the glyphs drawn again, shifted, behind
    Color outlineColor{0, 0, 0, 0.5f};
    glm::vec2 outlineDistance{1, -1};  // pixels
    // drop shadow under rounded buttons and panels
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.25f};
    glm::vec2 shadowOffset{0, -4};
    // drawing is clipped to this rectangle when its size is not zero
    UiRect clip;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
};

// How much larger the player wants the texts of the running app (1: as designed).
struct UiTextSettings {
    float scale = 1.0f;
};
UiTextSettings& UiText();

// The draw list of every active canvas of the running app, for a screen of this size.
UiDrawList CollectUiDrawList(glm::vec2 screenSize);

class Canvas;
// The draw list of one canvas alone, enabled or not, for a picture of this size.
UiDrawList CollectCanvasDrawList(const Canvas& canvas, glm::vec2 pictureSize);

}  // namespace tw
