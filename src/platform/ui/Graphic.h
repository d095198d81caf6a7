#pragma once
// The UI pieces that draw: images and text labels, and the outline effect on labels.
// A graphic with raycastTarget takes the pointer over its rectangle (even when its colour
// is transparent, so an invisible image can be a hit area); the event goes to the nearest
// button, slider or field at or above it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiDraw.h"

namespace tw {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

protected:
    void VisitGraphicFields(FieldVisitor& v);
};

// A filled rectangle: a sprite (tinted by color) when sprite names one, else rounded when
// cornerRadius is above 0, else solid. The shadow is drawn under it, offset.
class Image : public ComponentT<Image, Graphic> {
public:
    std::string sprite;         // path under the asset folder of a PNG
    float cornerRadius = 0.0f;  // canvas units
    bool shadow = false;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.25f};
    glm::vec2 shadowOffset{0.0f, -4.0f};  // canvas units

    UiDrawKind DrawKind() const;
    void VisitFields(FieldVisitor& v) override;
};

enum class HorizontalWrapMode { wrap, overflow };
const std::vector<std::string_view>& HorizontalWrapModeNames();

// A label. With supportRichText its <size> and <color> tags style parts of it; fontSize and
// the tag sizes are canvas units. Labels take no pointer unless raycastTarget is set.
class Text : public ComponentT<Text, Graphic> {
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::upperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::wrap;
    // Every digit takes the width of the widest one, so a counting number keeps its places.
    bool equalWidthDigits = false;
    // A single line wider than the rectangle is drawn smaller until it fits.
    bool shrinkToFit = false;

    // The styled runs at this scale (pixels per canvas unit). The label's alpha, times
    // `alpha`, fades every run, tagged colours included.
    std::vector<TextRun> Runs(float scale = 1.0f, float alpha = 1.0f) const;
    // The same runs, kept: parsed again only when the text, size or colour change, and
    // restyled in place when only the scale or the fade do, so a label that stays as it is
    // costs no heap call a frame.
    SharedRuns SharedRunsAt(float scale, float alpha) const;
    void VisitFields(FieldVisitor& v) override;

private:
    struct RunCache {
        bool parsed = false;
        std::string text;
        int fontSize = 0;
        bool rich = false;
        Color color;
        std::vector<TextRun> base;  // at scale 1, in the label's colour made opaque
        float scale = 0, alpha = 0;
        std::shared_ptr<std::vector<TextRun>> shown;
    };
    void ParseRuns(std::vector<TextRun>& runs) const;
    mutable RunCache cache_;
};

// Draws the label on the same object again behind itself, shifted, in effectColor.
class Outline : public ComponentT<Outline> {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};  // canvas units
    bool useGraphicAlpha = true;            // the outline fades with its label

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
