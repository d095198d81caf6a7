#pragma once
// What the UI widgets ask to be drawn in one frame, back to front, in screen pixels with
// the origin at the bottom left. The widgets build this list without knowing how it is drawn;
// a renderer draws it over the scene, and the headless runs simply ignore it.
#include <cstddef>
#include <memory>
#include <ostream>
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

// A sprite path as the draw list holds it: the one kept copy of that path, which lives as long
// as the program, so building a frame's list copies no path. Paths are few (the asset folder's
// pictures and the render textures' names).
class SpriteName {
public:
    SpriteName() = default;
    SpriteName(std::string_view path);  // NOLINT: paths read as names wherever a name is asked for
    SpriteName(const std::string& path) : SpriteName(std::string_view(path)) {}  // NOLINT
    SpriteName(const char* path) : SpriteName(std::string_view(path)) {}         // NOLINT

    const std::string& str() const { return *name_; }
    operator const std::string&() const { return *name_; }  // NOLINT
    bool empty() const { return name_->empty(); }

    friend bool operator==(const SpriteName& a, const SpriteName& b) { return a.name_ == b.name_; }
    friend bool operator==(const SpriteName& a, std::string_view b) { return *a.name_ == b; }
    friend bool operator==(const SpriteName& a, const std::string& b) { return *a.name_ == b; }
    friend bool operator==(const SpriteName& a, const char* b) { return *a.name_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const SpriteName& s) { return os << *s.name_; }

private:
    const std::string* name_ = &Empty();
    static const std::string& Empty();
};

// The runs of a text item, shared with the label that made them: the label keeps them until
// its text or style changes, so a frame's draw list copies no text. Reads like a const vector.
class SharedRuns {
public:
    using List = std::vector<TextRun>;
    SharedRuns() = default;
    SharedRuns(List runs) : runs_(std::make_shared<const List>(std::move(runs))) {}  // NOLINT
    SharedRuns(std::shared_ptr<const List> runs) : runs_(std::move(runs)) {}         // NOLINT

    const List& list() const { return runs_ ? *runs_ : Empty(); }
    List::const_iterator begin() const { return list().begin(); }
    List::const_iterator end() const { return list().end(); }
    std::size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    const TextRun& operator[](std::size_t i) const { return list()[i]; }
    const TextRun& front() const { return list().front(); }
    const TextRun& back() const { return list().back(); }

private:
    static const List& Empty();
    std::shared_ptr<const List> runs_;
};

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::solid;
    UiRect rect;
    Color color{1, 1, 1, 1};      // fill, or tint of a sprite; alpha already includes group fades
    float cornerRadius = 0;       // rounded, ring: pixels
    float ringWidth = 0;          // ring: pixels
    SpriteName sprite;            // sprite: path under the asset folder of a PNG
    // text
    SharedRuns runs;              // parsed rich text; run sizes are in pixels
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
// The same into a list kept from frame to frame, so that it keeps its storage.
void CollectUiDrawList(glm::vec2 screenSize, UiDrawList& list);

class Canvas;
// The draw list of one canvas alone, enabled or not, for a picture of this size.
UiDrawList CollectCanvasDrawList(const Canvas& canvas, glm::vec2 pictureSize);

}  // namespace tw
