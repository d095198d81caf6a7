#pragma once
// The rich-text markup of UI labels: <size=N>...</size> and <color=...>...</color>, nested
// to any depth. A closing tag closes the innermost open tag of its kind. Tags that are
// malformed, unknown or never closed, and closing tags with nothing to close, are shown as
// plain text, so a stray '<' in a label never restyles the rest of it.
//
// Colours: #RRGGBB, #RRGGBBAA, or a name (black, blue, green, red, white, yellow, cyan or
// aqua, magenta or fuchsia, grey or gray, orange, purple, brown, lime, navy, teal, olive,
// maroon, silver, lightblue, darkblue). Tag and colour names ignore case.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Color.h"

namespace tw {

// A stretch of text drawn in one size and colour on one line.
struct TextRun {
    std::string text;
    float size = 0;
    Color color;
    int line = 0;  // 0 for the first line; "\n" starts the next

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The runs of a label, in reading order. Neighbouring text of the same style on the same
// line is one run. Every line has at least one run: an empty line gets one with empty text
// in the style current at that point, so the drawer knows its height. Empty text gives no
// runs. "\r\n" counts as one line break.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, Color baseColor);
// The same into `runs`, writing over what it holds (a label re-parsed keeps its storage).
void ParseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& runs);

// The text without its markup, with the line breaks kept.
std::string StripRichText(std::string_view text);

// The colour a <color=...> value names, or false when it names none.
bool ParseRichTextColor(std::string_view value, Color& out);

}  // namespace tw
