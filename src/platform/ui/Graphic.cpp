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

std::vector<TextRun> Text::Runs(float scale, float alpha) const {
    const float base = static_cast<float>(fontSize);
    const Color opaque{color.r, color.g, color.b, 1.0f};
    std::vector<TextRun> runs;
    if (supportRichText) {
        runs = ParseRichText(text, base, opaque);
    } else if (!text.empty()) {
        // Plain text still breaks into lines.
        int line = 0;
        std::string_view rest = text;
        while (true) {
            const std::size_t br = rest.find('\n');
            std::string_view part = rest.substr(0, br);
            if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
            runs.push_back({std::string(part), base, opaque, line});
            if (br == std::string_view::npos) break;
            rest.remove_prefix(br + 1);
            ++line;
        }
    }
    for (TextRun& run : runs) {
        run.size *= scale;
        run.color.a *= color.a * alpha;
    }
    return runs;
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
