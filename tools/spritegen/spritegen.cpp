// spritegen: draws the interface's icons from simple shapes and writes them as PNG files.
//
//   spritegen OUTPUT_FOLDER [FONT]
//
// Every shape is a signed distance (in pixels, negative inside), so edges get exact
// one-pixel smoothing without supersampling. Layers are painted over each other; pixels
// no layer covers keep the first layer's colour at zero alpha, so the mip levels the
// renderer builds never bleed a dark fringe around an icon.
//
// Symbols are white so the scene can tint them; coins, gems, hearts and tickets carry
// their own colours. The title is set in the game's typeface (the font file is only read
// here) with a rim that keeps it legible over every theme's background.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

struct V {
    float x = 0, y = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, float s) { return {a.x * s, a.y * s}; }
float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float Length(V a) { return std::sqrt(Dot(a, a)); }

using Shape = std::function<float(V)>;

struct Rgba {
    float r, g, b, a;
};

Rgba Hex(unsigned rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}
const Rgba kWhite{1, 1, 1, 1};

// --- shapes -------------------------------------------------------------------------------

Shape Circle(V c, float r) {
    return [=](V p) { return Length(p - c) - r; };
}

Shape Box(V c, V half, float radius = 0.0f) {
    return [=](V p) {
        const V d{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
        const V outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
        return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
    };
}

// A stroke from a to b with round ends.
Shape Segment(V a, V b, float r) {
    return [=](V p) {
        const V pa = p - a, ba = b - a;
        const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
        return Length(pa - ba * h) - r;
    };
}

Shape Polygon(std::vector<V> points) {
    return [points = std::move(points)](V p) {
        float d = Dot(p - points[0], p - points[0]);
        float s = 1.0f;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i, ++i) {
            const V e = points[j] - points[i];
            const V w = p - points[i];
            const V b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
            d = std::min(d, Dot(b, b));
            const bool c1 = p.y >= points[i].y, c2 = p.y < points[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](V p) {
        float d = 1e9f;
        for (const Shape& s : parts) d = std::min(d, s(p));
        return d;
    };
}
Shape Subtract(Shape a, Shape b) {
    return [=](V p) { return std::max(a(p), -b(p)); };
}
Shape Intersect(Shape a, Shape b) {
    return [=](V p) { return std::max(a(p), b(p)); };
}
// Grows (positive) or shrinks a shape.
Shape Grow(Shape a, float by) {
    return [=](V p) { return a(p) - by; };
}
Shape Ring(Shape a, float halfWidth) {
    return [=](V p) { return std::abs(a(p)) - halfWidth; };
}
Shape Rotate(Shape a, V centre, float degrees) {
    const float c = std::cos(-degrees * kPi / 180.0f), s = std::sin(-degrees * kPi / 180.0f);
    return [=](V p) {
        const V d = p - centre;
        return a(centre + V{d.x * c - d.y * s, d.x * s + d.y * c});
    };
}
// Everything left of x (or right of it with keepLeft false).
Shape HalfPlaneX(float x, bool keepLeft) {
    return [=](V p) { return keepLeft ? p.x - x : x - p.x; };
}
Shape HalfPlaneY(float y, bool keepTop) {
    return [=](V p) { return keepTop ? p.y - y : y - p.y; };
}

// A heart of two lobes and a point, the sides tangent to the lobes.
Shape Heart(V centre, float scale) {
    const float r = 27.0f * scale;
    const V left = centre + V{-21.0f, -14.0f} * scale, right = centre + V{21.0f, -14.0f} * scale;
    const V tip = centre + V{0.0f, 46.0f} * scale;
    auto tangent = [&](V c, float side) {
        const V toTip = tip - c;
        const float d = Length(toTip);
        const float base = std::atan2(toTip.y, toTip.x);
        const float a = base + side * std::acos(r / d);
        return c + V{std::cos(a), std::sin(a)} * r;
    };
    const V tl = tangent(left, 1.0f), tr = tangent(right, -1.0f);
    return Union({Circle(left, r), Circle(right, r), Polygon({left, right, tr, tip, tl})});
}

Shape Star(V c, float outer, float inner, int points, float rotation = -90.0f) {
    std::vector<V> p;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (rotation + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        p.push_back(c + V{std::cos(a), std::sin(a)} * r);
    }
    return Polygon(std::move(p));
}

Shape Chevron(V tip, float width, float height, float stroke) {
    return Union({Segment(tip + V{-width, height}, tip, stroke), Segment(tip, tip + V{width, height}, stroke)});
}

// --- pictures -------------------------------------------------------------------------------

struct Layer {
    Shape shape;
    Rgba color;
};

// Shapes are in pixels of the picture, y down; icons are 128 square.
struct Sprite {
    std::string name;
    int size = 128;
    std::vector<Layer> layers;
    int height = 0;  // 0: square
};

bool Write(const Sprite& sprite, const std::string& folder) {
    const int n = sprite.size;
    const int rows = sprite.height > 0 ? sprite.height : n;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(n) * static_cast<std::size_t>(rows) * 4);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < n; ++x) {
            const V p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            Rgba out = sprite.layers.front().color;
            out.a = 0.0f;
            for (const Layer& layer : sprite.layers) {
                const float coverage = std::clamp(0.5f - layer.shape(p), 0.0f, 1.0f);
                const float a = coverage * layer.color.a;
                if (a <= 0.0f) continue;
                const float total = a + out.a * (1.0f - a);
                auto mix = [&](float top, float below) { return (top * a + below * out.a * (1.0f - a)) / total; };
                out = {mix(layer.color.r, out.r), mix(layer.color.g, out.g), mix(layer.color.b, out.b), total};
            }
            unsigned char* px = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)) * 4];
            for (int c = 0; c < 4; ++c) {
                const float v = c == 0 ? out.r : c == 1 ? out.g : c == 2 ? out.b : out.a;
                px[c] = static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
        }
    const std::string path = folder + "/" + sprite.name + ".png";
    if (!stbi_write_png(path.c_str(), n, rows, 4, pixels.data(), n * 4)) {
        std::fprintf(stderr, "spritegen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::vector<Sprite> Sprites() {
    const V mid{64, 64};
    const Shape heart = Heart({64, 60}, 1.0f);
    const Rgba heartRed = Hex(0xFF4D5E);
    const Shape heartGloss = Intersect(Circle({43, 42}, 9), heart);

    std::vector<Sprite> s;
    s.push_back({"heart_full", 128, {{heart, heartRed}, {heartGloss, Hex(0xFFFFFF, 0.55f)}}});
    s.push_back({"heart_half",
                 128,
                 {{Intersect(heart, HalfPlaneX(64, true)), heartRed},
                  {Intersect(heartGloss, HalfPlaneX(64, true)), Hex(0xFFFFFF, 0.55f)}}});
    // The slot behind a heart: a dark rim that stays around a full heart and reads as an
    // empty one on its own.
    s.push_back({"heart_slot", 128, {{Grow(heart, 7), Hex(0x3B2B3F, 0.6f)}, {heart, Hex(0xFFFFFF, 0.3f)}}});

    s.push_back({"coin",
                 128,
                 {{Circle(mid, 56), Hex(0xD98E00)},
                  {Circle({64, 60}, 50), Hex(0xFFC600)},
                  {Ring(Circle({64, 60}, 38), 3), Hex(0xE8A600)},
                  {Box({64, 60}, {7, 20}, 5), Hex(0xE8A600)},
                  {Intersect(Circle({44, 40}, 12), Circle({64, 60}, 50)), Hex(0xFFFFFF, 0.5f)}}});

    s.push_back({"gem",
                 128,
                 {{Polygon({{36, 34}, {92, 34}, {114, 58}, {64, 114}, {14, 58}}), Hex(0x1FA8E0)},
                  {Polygon({{36, 34}, {92, 34}, {114, 58}, {14, 58}}), Hex(0x8BE3FF)},
                  {Polygon({{42, 58}, {86, 58}, {64, 110}}), Hex(0x5CD3FF)},
                  {Polygon({{46, 40}, {60, 40}, {52, 54}, {38, 54}}), Hex(0xFFFFFF, 0.7f)}}});

    const Shape ticket =
        Subtract(Box(mid, {56, 34}, 10), Union({Circle({8, 64}, 13), Circle({120, 64}, 13)}));
    std::vector<Shape> dashes;
    for (int i = 0; i < 5; ++i) dashes.push_back(Box({90, 40.0f + 12.0f * static_cast<float>(i)}, {2.5f, 3.5f}, 1.5f));
    s.push_back({"ticket",
                 128,
                 {{ticket, Hex(0xFF9F1C)},
                  {Union(std::move(dashes)), Hex(0xFFFFFF, 0.75f)},
                  {Star({50, 64}, 17, 7.5f, 5), Hex(0xFFFFFF, 0.9f)}}});

    s.push_back({"icon_pause", 128, {{Union({Box({46, 64}, {11, 34}, 6), Box({82, 64}, {11, 34}, 6)}), kWhite}}});
    s.push_back({"icon_play", 128, {{Grow(Polygon({{48, 36}, {48, 92}, {94, 64}}), 7), kWhite}}});
    s.push_back({"icon_step", 128, {{Chevron({64, 40}, 36, 36, 11), kWhite}}});
    s.push_back({"icon_jump", 128, {{Union({Chevron({64, 20}, 34, 34, 10), Chevron({64, 62}, 34, 34, 10)}), kWhite}}});

    std::vector<Shape> teeth{Circle(mid, 36)};
    for (int i = 0; i < 8; ++i) teeth.push_back(Rotate(Box({64, 22}, {10, 14}, 4), mid, 45.0f * static_cast<float>(i)));
    s.push_back({"icon_gear", 128, {{Subtract(Union(std::move(teeth)), Circle(mid, 15)), kWhite}}});

    s.push_back({"icon_leaderboard",
                 128,
                 {{Union({Box({34, 82}, {14, 22}, 4), Box({64, 66}, {14, 38}, 4), Box({94, 90}, {14, 14}, 4)}), kWhite}}});
    s.push_back({"icon_star", 128, {{Grow(Star({64, 68}, 50, 21, 5), 4), kWhite}}});
    s.push_back({"icon_share",
                 128,
                 {{Union({Circle({90, 34}, 15), Circle({38, 64}, 15), Circle({90, 94}, 15), Segment({38, 64}, {90, 34}, 6),
                          Segment({38, 64}, {90, 94}, 6)}),
                   kWhite}}});

    // A circle with its top right open, ending in an arrow head.
    const Shape arc = Subtract(Ring(Circle({64, 68}, 34), 9), Polygon({{64, 68}, {64, 0}, {128, 0}, {128, 40}}));
    s.push_back({"icon_restart", 128, {{Union({arc, Grow(Polygon({{50, 20}, {82, 34}, {54, 52}}), 3)}), kWhite}}});

    s.push_back({"icon_champion",
                 128,
                 {{Union({Circle({64, 40}, 22), Intersect(Box({64, 104}, {38, 36}, 26), HalfPlaneY(112, true))}), kWhite}}});

    // A capsule machine: a glass globe full of capsules on a base with a turning knob.
    const Shape globe = Circle({64, 48}, 40);
    const Shape capsules = Intersect(Union({Circle({48, 62}, 12), Circle({76, 60}, 13), Circle({62, 38}, 11),
                                            Circle({84, 36}, 9), Circle({42, 38}, 8)}),
                                     Circle({64, 48}, 30));
    const Shape base = Subtract(Box({64, 102}, {38, 20}, 7), Ring(Circle({64, 102}, 9), 3.5f));
    s.push_back({"icon_gacha", 128, {{Union({Ring(globe, 5), capsules, base}), kWhite}}});

    const Shape ribbonGap = Box({64, 70}, {5, 50});
    s.push_back({"icon_gift",
                 128,
                 {{Subtract(Union({Box({64, 84}, {40, 28}, 6), Box({64, 50}, {48, 10}, 4)}), ribbonGap), kWhite},
                  {Union({Ring(Circle({48, 26}, 11), 5), Ring(Circle({80, 26}, 11), 5)}), kWhite}}});

    s.push_back({"icon_video",
                 128,
                 {{Union({Box({54, 64}, {38, 30}, 9), Grow(Polygon({{94, 64}, {116, 44}, {116, 84}}), 2)}), kWhite}}});
    s.push_back({"icon_back",
                 128,
                 {{Union({Segment({34, 64}, {98, 64}, 10), Segment({34, 64}, {62, 36}, 10), Segment({34, 64}, {62, 92}, 10)}),
                   kWhite}}});
    s.push_back({"icon_more", 128, {{Union({Circle({30, 64}, 12), Circle({64, 64}, 12), Circle({98, 64}, 12)}), kWhite}}});
    s.push_back({"icon_clock",
                 128,
                 {{Union({Ring(Circle(mid, 44), 8), Segment(mid, {64, 36}, 7), Segment(mid, {86, 72}, 7)}), kWhite}}});
    // The bobbing badge over an offer the player can take now.
    s.push_back({"badge",
                 128,
                 {{Circle(mid, 46), Hex(0xFF4B4B)},
                  {Ring(Circle(mid, 46), 3), Hex(0xFFFFFF, 0.9f)},
                  {Union({Box({64, 52}, {8, 22}, 6), Circle({64, 90}, 8)}), kWhite}}});

    // The settings' switches: each has an "on" and an "off" look; off is the same symbol
    // struck through, so the state reads without colour.
    const Shape speaker = Union({Box({34, 64}, {14, 18}, 4), Polygon({{34, 46}, {66, 22}, {66, 106}, {34, 82}})});
    const Shape waves = Union({Intersect(Ring(Circle({62, 64}, 24), 5), HalfPlaneX(76, false)),
                               Intersect(Ring(Circle({62, 64}, 42), 5), HalfPlaneX(84, false))});
    s.push_back({"icon_sound_on", 128, {{Union({speaker, waves}), kWhite}}});
    s.push_back({"icon_sound_off", 128,
                 {{Union({speaker, Segment({82, 46}, {114, 82}, 7), Segment({82, 82}, {114, 46}, 7)}), kWhite}}});
    auto strike = [](const Shape& symbol) {
        const Shape bar = Segment({22, 22}, {106, 106}, 7);
        return Union({Subtract(symbol, Grow(bar, 7)), bar});
    };
    const Shape sparkle = Union({Star({58, 68}, 42, 12, 4), Star({98, 30}, 18, 6, 4), Star({100, 100}, 11, 4, 4)});
    s.push_back({"icon_effect_on", 128, {{sparkle, kWhite}}});
    s.push_back({"icon_effect_off", 128, {{strike(sparkle), kWhite}}});
    const Shape screen = Ring(Box(mid, {40, 52}, 12), 5);
    s.push_back({"icon_padding_on", 128, {{Union({screen, Box(mid, {22, 34}, 5)}), kWhite}}});
    s.push_back({"icon_padding_off", 128, {{Union({screen, Box(mid, {33, 45}, 6)}), kWhite}}});
    // Phone, tablet and big tablet: the same device, wider each time.
    auto device = [&](float halfWidth, float halfHeight) {
        return Union({Ring(Box(mid, {halfWidth, halfHeight}, 12), 6), Circle({64, 64 + halfHeight - 12}, 5)});
    };
    s.push_back({"icon_uisize_phone", 128, {{device(26, 50), kWhite}}});
    s.push_back({"icon_uisize_tablet", 128, {{device(38, 50), kWhite}}});
    s.push_back({"icon_uisize_tablet2", 128, {{device(52, 46), kWhite}}});
    s.push_back({"icon_swap", 128,
                 {{Union({Segment({26, 46}, {100, 46}, 7), Segment({100, 46}, {82, 28}, 7), Segment({100, 46}, {82, 64}, 7),
                          Segment({28, 84}, {102, 84}, 7), Segment({28, 84}, {46, 66}, 7), Segment({28, 84}, {46, 102}, 7)}),
                   kWhite}}});
    s.push_back({"icon_mail", 128,
                 {{Union({Ring(Box(mid, {46, 32}, 8), 6), Segment({24, 40}, {64, 70}, 6), Segment({104, 40}, {64, 70}, 6)}),
                   kWhite}}});
    // Accessibility: hazard tells (the warning sign every trap shows), motion (a double
    // chevron, one for reduced) and text size (a small and a big letter A).
    const Shape warning = Subtract(Grow(Polygon({{64, 16}, {114, 104}, {14, 104}}), 5),
                                   Union({Box({64, 62}, {7, 20}, 5), Circle({64, 92}, 7)}));
    s.push_back({"icon_tell_on", 128, {{warning, kWhite}}});
    s.push_back({"icon_tell_off", 128, {{strike(warning), kWhite}}});
    auto chevronRight = [](float x) { return Union({Segment({x, 34}, {x + 28, 64}, 8), Segment({x + 28, 64}, {x, 94}, 8)}); };
    s.push_back({"icon_motion_full", 128, {{Union({chevronRight(28), chevronRight(62)}), kWhite}}});
    s.push_back({"icon_motion_reduced", 128, {{chevronRight(46), kWhite}}});
    auto letterA = [](float size) {
        const V top{64, 64 - size}, left{64 - 0.8f * size, 64 + size}, right{64 + 0.8f * size, 64 + size};
        const float bar = 64 + 0.3f * size, stroke = 0.16f * size;
        return Union({Segment(top, left, stroke), Segment(top, right, stroke),
                      Segment({64 - 0.45f * size, bar}, {64 + 0.45f * size, bar}, stroke * 0.9f)});
    };
    s.push_back({"icon_text_normal", 128, {{letterA(30), kWhite}}});
    s.push_back({"icon_text_large", 128, {{letterA(46), kWhite}}});
    // The champion cards: a champion's speed, a champion that cannot be had yet, and the
    // roll of the dice that picks a random champion for each run.
    s.push_back({"icon_speed", 128, {{Grow(Polygon({{78, 8}, {30, 72}, {60, 72}, {48, 120}, {98, 50}, {68, 50}}), 3), kWhite}}});
    const Shape shackle = Intersect(Ring(Circle({64, 52}, 26), 9), HalfPlaneY(58, true));
    const Shape legs = Union({Box({38, 62}, {9, 10}), Box({90, 62}, {9, 10})});
    const Shape keyhole = Union({Circle({64, 80}, 9), Box({64, 94}, {4, 12}, 2)});
    s.push_back({"icon_lock", 128, {{Union({shackle, legs, Subtract(Box({64, 88}, {40, 30}, 9), keyhole)}), kWhite}}});
    std::vector<Shape> pips;
    for (V p : {V{40, 40}, V{88, 40}, V{64, 64}, V{40, 88}, V{88, 88}}) pips.push_back(Circle(p, 9));
    s.push_back({"icon_dice", 128, {{Subtract(Box(mid, {48, 48}, 16), Union(std::move(pips))), kWhite}}});
    return s;
}

// --- the title ---------------------------------------------------------------------------------

// The distance to a word set in a font: positive outside, in pixels, as a grid the size of
// the picture. Glyph distances come from the font's outlines, so the stroke round the
// letters is as smooth as the letters.
struct WordField {
    int width = 0, height = 0;
    std::vector<float> distance;

    float At(V p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, height - 1);
        return distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

bool SetWord(const std::string& fontPath, const std::string& word, float pixelHeight, int margin, WordField& field) {
    std::FILE* file = std::fopen(fontPath.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "spritegen: cannot read the font %s\n", fontPath.c_str());
        return false;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) data.insert(data.end(), chunk, chunk + got);
    std::fclose(file);
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        std::fprintf(stderr, "spritegen: %s is not a font\n", fontPath.c_str());
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    float pen = 0.0f;
    std::vector<float> starts;
    for (std::size_t i = 0; i < word.size(); ++i) {
        starts.push_back(pen);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, word[i], &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        if (i + 1 < word.size()) pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, word[i], word[i + 1])) * scale;
    }
    field.width = static_cast<int>(std::ceil(pen)) + 2 * margin;
    field.height = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale)) + 2 * margin;
    const float reach = static_cast<float>(margin);
    field.distance.assign(static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height), reach);
    const int pad = margin;
    const float perPixel = 127.0f / static_cast<float>(pad);  // SDF steps per pixel
    const float baseline = static_cast<float>(margin) + static_cast<float>(ascent) * scale;
    for (std::size_t i = 0; i < word.size(); ++i) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(&font, scale, word[i], pad, 128, perPixel, &w, &h, &xoff, &yoff);
        if (!sdf) continue;
        const int left = static_cast<int>(std::lround(static_cast<float>(margin) + starts[i])) + xoff;
        const int top = static_cast<int>(std::lround(baseline)) + yoff;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int fx = left + x, fy = top + y;
                if (fx < 0 || fy < 0 || fx >= field.width || fy >= field.height) continue;
                const float d = (128.0f - static_cast<float>(sdf[y * w + x])) / perPixel;
                float& cell = field.distance[static_cast<std::size_t>(fy) * static_cast<std::size_t>(field.width) + static_cast<std::size_t>(fx)];
                cell = std::min(cell, d);
            }
        stbtt_FreeSDF(sdf, nullptr);
    }
    return true;
}

// "Tumblewalk" in white with a thick ink rim and a gold step under it, so it reads on the
// light and the dark backgrounds of every theme.
bool WriteLogo(const std::string& folder, const std::string& fontPath) {
    auto field = std::make_shared<WordField>();
    if (!SetWord(fontPath, "Tumblewalk", 150.0f, 26, *field)) return false;
    const Shape letters = [field](V p) { return field->At(p); };
    const Shape shifted = [field](V p) { return field->At(p - V{0, 9}); };
    Sprite logo{"logo", field->width, {}, field->height};
    // The gold step is the rim moved down; the rim is painted over it, the letters over both.
    logo.layers = {{Grow(shifted, 13), Hex(0xFFC600)},
                   {Grow(letters, 12), Hex(0x3B2E5A)},
                   {letters, kWhite},
                   {Intersect(letters, HalfPlaneY(static_cast<float>(field->height) * 0.5f, true)), Hex(0xFFF4D0, 0.6f)}};
    return Write(logo, folder);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: spritegen OUTPUT_FOLDER [FONT]\n");
        return 2;
    }
    const std::string font = argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    int failures = 0;
    for (const Sprite& sprite : Sprites())
        if (!Write(sprite, argv[1])) ++failures;
    if (!WriteLogo(argv[1], font)) ++failures;
    return failures == 0 ? 0 : 1;
}
