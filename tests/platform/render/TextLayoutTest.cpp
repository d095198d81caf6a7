// Where the UI pass puts glyphs: wrapping, alignment and styling, with the font the game
// ships. Laying text out needs no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/render/GlUiPass.h"
#include "platform/ui/RichText.h"

namespace tw::gl {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no DejaVu Sans Bold";
        ASSERT_TRUE(font.Load(kFont, error)) << error;
    }
    UiDrawItem Label(const std::string& text, UiRect box, TextAnchor anchor, bool wrap = false, float size = 40) {
        UiDrawItem item;
        item.kind = UiDrawKind::text;
        item.rect = box;
        item.runs = ParseRichText(text, size, Color::White());
        item.alignment = anchor;
        item.wrap = wrap;
        return item;
    }
    // The text's lines, told apart by the tops of the glyphs: capitals of one line share
    // a top, and lines lie a line height apart.
    static std::size_t Lines(const std::vector<PlacedGlyph>& glyphs) {
        std::set<float> tops;
        for (const PlacedGlyph& g : glyphs) tops.insert(g.y1);
        std::size_t lines = 0;
        float last = INFINITY;
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            if (*it < last - 8.0f) {
                ++lines;
                last = *it;
            }
        return lines;
    }
    struct Box {
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    };
    static Box Bounds(const std::vector<PlacedGlyph>& glyphs) {
        Box b;
        for (const PlacedGlyph& g : glyphs) {
            b.x0 = std::min(b.x0, g.x0);
            b.y0 = std::min(b.y0, g.y0);
            b.x1 = std::max(b.x1, g.x1);
            b.y1 = std::max(b.y1, g.y1);
        }
        return b;
    }
    Font font;
    const UiRect rect{100, 200, 300, 400};
};

TEST_F(TextLayoutTest, EqualWidthDigitsKeepTheColonAndPointInPlaceWhateverTheDigits) {
    // The glyph after the first five letters is the point: it must not move as the time counts.
    auto pointX = [&](const std::string& text, bool equal) {
        UiDrawItem item = Label(text, {0, 0, 400, 60}, TextAnchor::middleLeft);
        item.equalWidthDigits = equal;
        const std::vector<PlacedGlyph> glyphs = LayoutText(item, font);
        return glyphs.at(5).x0;
    };
    EXPECT_FLOAT_EQ(pointX("11:11.1", true), pointX("00:08.25", true));
    EXPECT_FLOAT_EQ(pointX("47:13.", true), pointX("00:00.5", true));
}

TEST_F(TextLayoutTest, ShrinkToFitDrawsAWideLineSmallerInsideItsRectangleAndLeavesAShortOneAlone) {
    const UiRect pill{100, 0, 150, 60};
    UiDrawItem wide = Label("12345+40", pill, TextAnchor::middleCenter);
    ASSERT_GT(Bounds(LayoutText(wide, font)).x1 - Bounds(LayoutText(wide, font)).x0, pill.width);
    wide.shrinkToFit = true;
    const Box fitted = Bounds(LayoutText(wide, font));
    EXPECT_GE(fitted.x0, pill.x);
    EXPECT_LE(fitted.x1, pill.x + pill.width);
    EXPECT_GT(fitted.x1 - fitted.x0, pill.width * 0.85f) << "no smaller than it needs to be";

    UiDrawItem shortText = Label("500", pill, TextAnchor::middleCenter);
    const Box plain = Bounds(LayoutText(shortText, font));
    shortText.shrinkToFit = true;
    const Box same = Bounds(LayoutText(shortText, font));
    EXPECT_FLOAT_EQ(same.x0, plain.x0);
    EXPECT_FLOAT_EQ(same.x1, plain.x1);
}

// The player's larger text grows a label as far as its rectangle has room, and never makes
// one that already spills out of it spill further.
TEST_F(TextLayoutTest, LargerTextGrowsOnlyAsFarAsTheRectangleAllows) {
    struct Case {
        const char* name;
        const char* text;
        UiRect box;
        bool wrap;
        float minGrowth, maxGrowth;  // of the ink's width against the label at its own size
    };
    const Case cases[] = {
        {"room to spare: the full growth", "Sound", {0, 0, 600, 120}, false, 1.25f, 1.32f},
        {"a snug pill: some growth, inside", "Controls", {0, 0, 260, 96}, false, 1.02f, 1.2f},
        {"already too wide: as it was", "A label far wider than its pill", {0, 0, 150, 60}, false, 1.0f, 1.0f},
        {"a wrapped block too tall to grow: as it was", "AAA BBB CCC DDD EEE FFF", {0, 0, 300, 100}, true, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        UiDrawItem item = Label(c.text, c.box, TextAnchor::middleCenter, c.wrap);
        const Box own = Bounds(LayoutText(item, font));
        item.grow = 1.3f;
        const Box grown = Bounds(LayoutText(item, font));
        const float growth = (grown.x1 - grown.x0) / (own.x1 - own.x0);
        EXPECT_GE(growth, c.minGrowth - 1e-3f) << c.name;
        EXPECT_LE(growth, c.maxGrowth + 1e-3f) << c.name;
        const float ownWidth = own.x1 - own.x0, grownWidth = grown.x1 - grown.x0;
        EXPECT_LE(grownWidth, std::max(c.box.width, ownWidth) + 1.0f) << c.name;
        EXPECT_LE(grown.y1 - grown.y0, std::max(c.box.height, own.y1 - own.y0) + 1.0f) << c.name;
    }
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesInsideTheRectangle) {
    const std::string text = "AAA BBB CCC DDD EEE FFF";
    const auto wrapped = LayoutText(Label(text, rect, TextAnchor::upperLeft, true), font);
    const auto single = LayoutText(Label(text, rect, TextAnchor::upperLeft, false), font);
    EXPECT_EQ(Lines(single), 1u);
    EXPECT_GT(Bounds(single).x1, rect.x + rect.width);  // too wide for one line
    EXPECT_GE(Lines(wrapped), 2u);
    EXPECT_LE(Bounds(wrapped).x1, rect.x + rect.width + 1.0f);
    // Breaking drops the blanks but keeps every letter.
    EXPECT_EQ(wrapped.size(), single.size());
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineBreaksBetweenLetters) {
    const auto glyphs = LayoutText(Label("WWWWWWWWWWWWWWWWWWWW", rect, TextAnchor::upperLeft, true), font);
    EXPECT_EQ(glyphs.size(), 20u);
    EXPECT_GE(Lines(glyphs), 2u);
    EXPECT_LE(Bounds(glyphs).x1, rect.x + rect.width + 1.0f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInItsRectangle) {
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    };
    const Case cases[] = {
        {TextAnchor::upperLeft, 0, 0},   {TextAnchor::upperCenter, 1, 0}, {TextAnchor::upperRight, 2, 0},
        {TextAnchor::middleLeft, 0, 1},  {TextAnchor::middleCenter, 1, 1}, {TextAnchor::middleRight, 2, 1},
        {TextAnchor::lowerLeft, 0, 2},   {TextAnchor::lowerCenter, 1, 2}, {TextAnchor::lowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        const Box b = Bounds(LayoutText(Label("HHHH\nHH", rect, c.anchor), font));
        const int a = static_cast<int>(c.anchor);
        // The block's left edge, centre or right edge against the rectangle's; side bearings
        // leave a few pixels.
        const float x[3] = {b.x0, (b.x0 + b.x1) * 0.5f, b.x1};
        EXPECT_NEAR(x[c.column], rect.x + rect.width * 0.5f * static_cast<float>(c.column), 6.0f) << a;
        // Top, middle or bottom: capitals stand below the line's ascent and above its descent.
        const float y[3] = {b.y1, (b.y0 + b.y1) * 0.5f, b.y0};
        EXPECT_NEAR(y[c.row], rect.y + rect.height * (1.0f - 0.5f * static_cast<float>(c.row)), 14.0f) << a;
        EXPECT_GE(b.y0, rect.y - 1.0f) << a;
        EXPECT_LE(b.y1, rect.y + rect.height + 1.0f) << a;
    }
}

TEST_F(TextLayoutTest, LinesGoDownAndRunsKeepTheirColour) {
    const auto glyphs = LayoutText(Label("AB<color=#FF0000>C</color>\nD", rect, TextAnchor::upperLeft), font);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[2].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(glyphs[0].color, Color::White());
    EXPECT_LT(glyphs[0].x0, glyphs[1].x0);
    EXPECT_LT(glyphs[1].x0, glyphs[2].x0);
    EXPECT_LT(glyphs[3].y1, glyphs[0].y0);  // the second line lies wholly below the first
    EXPECT_NEAR(glyphs[3].x0, glyphs[0].x0, 3.0f);
}

TEST_F(TextLayoutTest, BiggerRunsMakeBiggerGlyphsOnWholePixels) {
    const auto glyphs = LayoutText(Label("H<size=80>H</size>", rect, TextAnchor::lowerLeft, false, 20), font);
    ASSERT_EQ(glyphs.size(), 2u);
    const float small = glyphs[0].y1 - glyphs[0].y0, big = glyphs[1].y1 - glyphs[1].y0;
    EXPECT_NEAR(big / small, 4.0f, 0.5f);
    EXPECT_EQ(glyphs[0].y0, glyphs[1].y0);  // one baseline
    for (const PlacedGlyph& g : glyphs) {
        EXPECT_EQ(g.x0, std::round(g.x0));
        EXPECT_EQ(g.y0, std::round(g.y0));
    }
}

TEST_F(TextLayoutTest, NothingToDrawForEmptyText) {
    EXPECT_TRUE(LayoutText(Label("", rect, TextAnchor::middleCenter), font).empty());
    EXPECT_TRUE(LayoutText(Label("   ", rect, TextAnchor::middleCenter, true), font).empty());
}

TEST(FontTest, MissingOrBrokenFontsAreReported) {
    Font font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/font.ttf", error));
    EXPECT_EQ(error, "font not found: /nonexistent/font.ttf");
    EXPECT_FALSE(font.loaded());
    // Short files, other formats and a font cut off in the middle.
    const auto path = std::filesystem::temp_directory_path() / "tw-not-a-font.ttf";
    std::string real;
    {
        std::ifstream in(kFont, std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const std::string& bytes : {std::string("nope"), std::string("\x89PNG\r\n\x1a\n0000000000000000"),
                                     real.substr(0, std::min<std::size_t>(real.size(), 600))}) {
        { std::ofstream(path, std::ios::binary) << bytes; }
        EXPECT_FALSE(font.Load(path.string(), error)) << bytes.size();
        EXPECT_EQ(error, "not a TrueType font: " + path.string());
    }
    std::filesystem::remove(path);
}

// The atlas starts small and grows as glyphs need room; a glyph already in it keeps its
// place and its pixels, since text laid out earlier in a frame points at them.
TEST_F(TextLayoutTest, TheAtlasGrowsAroundTheGlyphsItHolds) {
    ASSERT_EQ(font.atlasSize(), Font::kFirstAtlasSize);
    const Font::Glyph first = *font.GetGlyph('A', 40);
    auto pixelsOf = [&](const Font::Glyph& g) {
        std::vector<unsigned char> px;
        const auto side = static_cast<std::size_t>(font.atlasSize());
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) px.push_back(font.atlas()[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)]);
        return px;
    };
    const std::vector<unsigned char> before = pixelsOf(first);
    ASSERT_GT(std::count_if(before.begin(), before.end(), [](unsigned char c) { return c > 0; }), 0);

    for (int px = 60; font.atlasSize() == Font::kFirstAtlasSize; px += 10) ASSERT_NE(font.GetGlyph('W', px), nullptr) << px;
    EXPECT_EQ(font.atlas().size(), static_cast<std::size_t>(font.atlasSize()) * static_cast<std::size_t>(font.atlasSize()));
    const Font::Glyph again = *font.GetGlyph('A', 40);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    EXPECT_EQ(pixelsOf(again), before);
    // Laid-out text names the glyph's place in atlas pixels, whatever the atlas's size.
    const std::vector<PlacedGlyph> placed = LayoutText(Label("A", rect, TextAnchor::upperLeft), font);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].u0, static_cast<float>(first.x));
    EXPECT_EQ(placed[0].v1, static_cast<float>(first.y + first.height));
}

// At its largest the atlas fills up: glyphs are refused for the rest of the frame, and the
// next frame starts over with an empty atlas.
TEST_F(TextLayoutTest, AFullAtlasRefusesGlyphsUntilTheNextFrame) {
    int refusedAt = 0;
    for (int px = 200; px < 2000 && !refusedAt; px += 25)
        for (std::uint32_t c = 'A'; c <= 'Z' && !refusedAt; ++c)
            if (!font.GetGlyph(c, px)) refusedAt = px;
    ASSERT_NE(refusedAt, 0);
    EXPECT_EQ(font.atlasSize(), Font::kLargestAtlasSize);
    EXPECT_EQ(font.GetGlyph('a', 12), nullptr);
    font.StartFrame();
    const Font::Glyph* g = font.GetGlyph('a', 12);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, 0);
    EXPECT_EQ(g->y, 0);
}

// Glyphs of mixed sizes, as animated numbers among small labels make them: none overlaps
// another or the atlas's edge, and small glyphs fill the room beside tall ones rather than
// making the atlas grow.
TEST_F(TextLayoutTest, GlyphsOfMixedSizesPackTightlyWithoutOverlapping) {
    struct Cell {
        int x0, y0, x1, y1;
    };
    std::vector<Cell> boxes;
    long area = 0;
    auto take = [&](std::uint32_t c, int px) {
        const Font::Glyph* g = font.GetGlyph(c, px);
        ASSERT_NE(g, nullptr) << c << " at " << px;
        if (g->width == 0) return;
        const Cell b{g->x, g->y, g->x + g->width, g->y + g->height};
        ASSERT_GE(b.x0, 0);
        ASSERT_GE(b.y0, 0);
        ASSERT_LE(b.x1, font.atlasSize());
        ASSERT_LE(b.y1, font.atlasSize());
        for (const Cell& o : boxes)
            ASSERT_TRUE(b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0)
                << c << " at " << px << " overlaps a glyph at " << o.x0 << "," << o.y0;
        boxes.push_back(b);
        area += static_cast<long>(g->width + 1) * (g->height + 1);
    };
    // A number growing from small to large, its dots and dashes as they come: low glyphs
    // between tall ones.
    for (int px = 20; px <= 90; ++px)
        for (const std::uint32_t c : {'1', '.', '-', '_'}) take(c, px);
    // Tight: the atlas is no bigger than the smallest side that holds the glyphs at 60 %.
    int needed = Font::kFirstAtlasSize;
    while (static_cast<double>(needed) * needed * 0.6 < static_cast<double>(area)) needed *= 2;
    EXPECT_LE(font.atlasSize(), needed) << "glyph area " << area;
}

// The rasteriser works in memory kept from glyph to glyph: a glyph comes out the same after
// larger and smaller ones as in a font that has drawn nothing else (among them an accented
// letter, which the font builds from two outlines).
TEST_F(TextLayoutTest, AGlyphIsDrawnTheSameWhateverWasDrawnBeforeIt) {
    auto pixelsOf = [](const Font& f, const Font::Glyph& g) {
        std::vector<unsigned char> px;
        const auto side = static_cast<std::size_t>(f.atlasSize());
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) px.push_back(f.atlas()[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)]);
        return px;
    };
    for (int px = 8; px <= 160; px += 19)
        for (const std::uint32_t c : {U'W', U'@', U'g', U'\u00E9'}) ASSERT_NE(font.GetGlyph(c, px), nullptr);
    const struct {
        std::uint32_t codepoint;
        int size;
    } cases[] = {{'g', 13}, {0xE9u, 41}, {'@', 97}, {'W', 9}};
    for (const auto& c : cases) {
        const Font::Glyph* used = font.GetGlyph(c.codepoint, c.size);
        ASSERT_NE(used, nullptr);
        Font fresh;
        std::string error;
        ASSERT_TRUE(fresh.Load(kFont, error)) << error;
        const Font::Glyph* alone = fresh.GetGlyph(c.codepoint, c.size);
        ASSERT_NE(alone, nullptr);
        ASSERT_GT(alone->width, 0);
        EXPECT_EQ(pixelsOf(font, *used), pixelsOf(fresh, *alone)) << c.codepoint << " at " << c.size;
    }
}

TEST(Utf8Test, DecodesAndReplacesBrokenSequences) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"), (std::vector<std::uint32_t>{'a', 0xE9, 0x20AC, 0x1F642}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<std::uint32_t>{0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xFFx"), (std::vector<std::uint32_t>{0xFFFD, 'x'}));
    EXPECT_EQ(DecodeUtf8("\xE2\x28\xA1"), (std::vector<std::uint32_t>{0xFFFD, 0x28, 0xFFFD}));
}

}  // namespace
}  // namespace tw::gl
