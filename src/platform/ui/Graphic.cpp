/*
 * Turns a label's text into styled runs ready to draw, and lists the fields of images, labels and
 * outlines for a FieldVisitor. Text::SharedRunsAt works in two steps: ParseRuns splits the text at
 * scale 1 in an opaque colour, then a second copy is scaled and faded from that. Both copies live
 * in the label's mutable cache_, which is compared with the public fields on each call, so code
 * may write those fields directly without telling the label.
 */
#include "platform/ui/Graphic.h"

#include <string_view>

namespace tw {

void Graphic::VisitGraphicFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

UiDrawKind Image::DrawKind() const {
    if (!sprite.empty()) return UiDrawKind::sprite;
    if (cornerRadius > 0.0f) return UiDrawKind::rounded;
    return UiDrawKind::solid;
}

void Image::VisitFields(FieldVisitor& v) {
    VisitGraphicFields(v);
    v.Field("sprite", sprite);
    v.Field("cornerRadius", cornerRadius);
    v.Field("shadow", shadow);
    v.Field("shadowColor", shadowColor);
    v.Field("shadowOffset", shadowOffset);
}

const std::vector<std::string_view>& HorizontalWrapModeNames() {
    static const std::vector<std::string_view> names{"wrap", "overflow"};
    return names;
}

void Text::ParseRuns(std::vector<TextRun>& runs) const {
    const float base = static_cast<float>(fontSize);
    // Parsed at full alpha, since SharedRunsAt multiplies in the label's alpha and the fade
    // afterwards.
    const Color opaque{color.r, color.g, color.b, 1.0f};
    if (supportRichText) {
        ParseRichText(text, base, opaque, runs);
        return;
    }
    // Plain text still breaks into lines; the runs already there are written over.
    std::size_t count = 0;
    if (!text.empty()) {
        int line = 0;
        std::string_view rest = text;
        while (true) {
            const std::size_t br = rest.find('\n');
            std::string_view part = rest.substr(0, br);
            if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
            if (count < runs.size()) {
                TextRun& run = runs[count];
                run.text.assign(part);
                run.size = base;
                run.color = opaque;
                run.line = line;
            } else {
                runs.push_back({std::string(part), base, opaque, line});
            }
            ++count;
            if (br == std::string_view::npos) break;
            rest.remove_prefix(br + 1);
            ++line;
        }
    }
    // Drops runs left from a longer text; an empty text leaves count at 0 and clears them all.
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(count), runs.end());
}

std::vector<TextRun> Text::Runs(float scale, float alpha) const { return SharedRunsAt(scale, alpha).list(); }

SharedRuns Text::SharedRunsAt(float scale, float alpha) const {
    RunCache& c = cache_;
    const Color opaque{color.r, color.g, color.b, 1.0f};
    const Color opaqueBefore{c.color.r, c.color.g, c.color.b, 1.0f};
    // Alpha is left out of this test, so fading a label through color.a restyles it without
    // parsing again.
    const bool reparse = !c.parsed || c.text != text || c.fontSize != fontSize || c.rich != supportRichText ||
                         opaqueBefore != opaque;
    if (reparse) {
        ParseRuns(c.base);
        c.text = text;
        c.fontSize = fontSize;
        c.rich = supportRichText;
        c.parsed = true;
    }
    if (reparse || !c.shown || c.scale != scale || c.alpha != alpha || c.color.a != color.a) {
        // Restyle in place unless a draw list still holds the old runs.
        if (!c.shown || c.shown.use_count() > 1) c.shown = std::make_shared<std::vector<TextRun>>();
        *c.shown = c.base;
        // The factors apply to a fresh copy of base, so they never pile up: size 20 at scale 1.5
        // gives 30, and a label alpha of 0.5 with a fade of 0.5 gives 0.25 for an opaque run.
        for (TextRun& run : *c.shown) {
            run.size *= scale;
            run.color.a *= color.a * alpha;
        }
        c.scale = scale;
        c.alpha = alpha;
    }
    c.color = color;
    return SharedRuns(std::shared_ptr<const std::vector<TextRun>>(c.shown));
}

void Text::VisitFields(FieldVisitor& v) {
    VisitGraphicFields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Enum("alignment", alignment, TextAnchorNames());
    v.Field("lineSpacing", lineSpacing);
    v.Field("supportRichText", supportRichText);
    v.Enum("horizontalOverflow", horizontalOverflow, HorizontalWrapModeNames());
    v.Field("equalWidthDigits", equalWidthDigits);
    v.Field("shrinkToFit", shrinkToFit);
}

void Outline::VisitFields(FieldVisitor& v) {
    v.Field("effectColor", effectColor);
    v.Field("effectDistance", effectDistance);
    v.Field("useGraphicAlpha", useGraphicAlpha);
}

}  // namespace tw
