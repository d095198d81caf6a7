#include "platform/render/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

namespace tw::gl {

namespace {

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;   // offset from the shape's centre, half size
layout(location = 4) in vec3 aShape;   // corner radius, edge softness, mode
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec3 vShape;
uniform sampler2D uTexture;  // sprites
uniform sampler2D uGlyphs;   // the font's atlas, bound all along, so text and shapes share batches
layout(location = 0) out vec4 fragColor;

// Signed distance to a rounded box of half size b and corner radius r.
float RoundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    // A software rasteriser runs every branch for every pixel: the box's distance, which
    // shapes and rings share, is worked out once, and a batch with no sprites or no text is
    // drawn by a variant without that texture read.
    float r = min(vShape.x, min(vLocal.z, vLocal.w));
    float d = RoundedBox(vLocal.xy, vLocal.zw, r);
    if (vShape.z < 0.5) {
        // Hard shapes keep one pixel of smoothing so that round corners are not jagged but
        // straight edges on whole pixels stay sharp.
        float coverage = vShape.y > 0.0 ? 1.0 - smoothstep(-vShape.y, vShape.y, d) : clamp(0.5 - d, 0.0, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * coverage);
#ifdef SPRITES
    } else if (vShape.z < 1.5) {
        fragColor = texture(uTexture, vUv) * vColor;
#endif
#ifdef GLYPHS
    } else if (vShape.z < 2.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r);
#endif
    } else {
        // A ring vShape.y wide inside the rounded box's edge, one pixel of smoothing each side.
        float halfWidth = vShape.y * 0.5;
        float coverage = clamp(0.5 - (abs(d + halfWidth) - halfWidth), 0.0, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * coverage);
    }
}
)";

}  // namespace

UiPass::~UiPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiPass::Init(std::string& error) {
    // Every variant is built now, so that a shader fault shows at start and no frame waits.
    for (unsigned reads = 0; reads < kVariants; ++reads) {
        std::string defines;
        if (reads & kReadsSprites) defines += "#define SPRITES\n";
        if (reads & kReadsGlyphs) defines += "#define GLYPHS\n";
        if (!programs_[reads].Build("ui", kUiVertex, defines + kUiFragment, error)) return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    const GLint sizes[5] = {2, 2, 4, 4, 3};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

void UiPass::Push(float x, float y, float u, float v, const Color& c, float lx, float ly, float hx, float hy,
                  float radius, float softness, Mode mode) {
    if (mode == kSprite) reads_ |= kReadsSprites;
    else if (mode == kGlyph) reads_ |= kReadsGlyphs;
    vertices_.push_back({x, y, u, v, c.r, c.g, c.b, c.a, lx, ly, hx, hy, radius, softness, static_cast<float>(mode)});
}

void UiPass::Shape(const UiRect& rect, const Color& color, float radius, float softness, Mode mode) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0.0f) return;
    // The quad reaches past the shape by the softness so a blurred edge is not cut off.
    const float grow = softness + 1.0f;
    const float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
    const float cx = rect.x + hx, cy = rect.y + hy;
    const float x0 = rect.x - grow, x1 = rect.x + rect.width + grow;
    const float y0 = rect.y - grow, y1 = rect.y + rect.height + grow;
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        Push(corners[i][0], corners[i][1], 0, 0, color, corners[i][0] - cx, corners[i][1] - cy, hx, hy, radius, softness,
             mode);
}

void UiPass::Sprite(const UiRect& rect, const Color& color, GLuint texture) {
    if (rect.width <= 0 || rect.height <= 0) return;
    Use(texture);
    const float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    const float quad[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) Push(quad[i][0], quad[i][1], quad[i][2], quad[i][3], color, 0, 0, 0, 0, 0, 0, kSprite);
}

void UiPass::Glyphs(const std::vector<PlacedGlyph>& glyphs, glm::vec2 offset, const Color* overrideColor) {
    if (glyphs.empty()) return;
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (const PlacedGlyph& g : glyphs) {
        Color c = overrideColor ? *overrideColor : g.color;
        if (overrideColor) c.a *= g.color.a;
        const float x0 = g.x0 + offset.x, x1 = g.x1 + offset.x, y0 = g.y0 + offset.y, y1 = g.y1 + offset.y;
        // v0 is the glyph's top row in the atlas.
        const float quad[4][4] = {{x0, y0, g.u0, g.v1}, {x1, y0, g.u1, g.v1}, {x1, y1, g.u1, g.v0}, {x0, y1, g.u0, g.v0}};
        for (int i : order) Push(quad[i][0], quad[i][1], quad[i][2], quad[i][3], c, 0, 0, 0, 0, 0, 0, kGlyph);
    }
}

void UiPass::Use(GLuint texture) {
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
}

void UiPass::Clip(const UiRect& clip) {
    if (clip == clip_) return;
    Flush();
    clip_ = clip;
}

void UiPass::Flush() {
    if (vertices_.size() == batchStart_) return;
    batches_.push_back({batchStart_, vertices_.size() - batchStart_, texture_, clip_, reads_});
    batchStart_ = vertices_.size();
    reads_ = 0;
}

void UiPass::Submit() {
    if (batches_.empty()) return;
    // Glyphs go up with the atlas as it is after the whole list: their corners are in atlas
    // pixels until now, since the atlas may have grown after they were laid out.
    if (font_) {
        const float inv = 1.0f / static_cast<float>(font_->atlasSize());
        for (Vertex& v : vertices_)
            if (v.mode == static_cast<float>(kGlyph)) {
                v.u *= inv;
                v.v *= inv;
            }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, font_->Texture());
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The whole list goes up at once into storage kept from frame to frame, which is made
    // anew only when the list outgrows it: a driver makes new storage for every orphaning.
    const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    if (bytes > bufferBytes_) {
        bufferBytes_ = std::max<GLsizeiptr>(bytes, bufferBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, bufferBytes_, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
    glActiveTexture(GL_TEXTURE0);
    GLuint bound = 0;
    bool scissor = false;
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        const Batch& b = batches_[i];
        const UiRect& clip = b.clip;
        if (clip.width > 0 && clip.height > 0) {
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            const int x = static_cast<int>(std::floor(clip.x)), y = static_cast<int>(std::floor(clip.y));
            glScissor(x, y, static_cast<int>(std::ceil(clip.x + clip.width)) - x, static_cast<int>(std::ceil(clip.y + clip.height)) - y);
        } else if (scissor || i == 0) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        if (i == 0 || b.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            bound = b.texture;
        }
        if (b.reads != using_) {
            programs_[b.reads].Use();
            using_ = b.reads;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    vertices_.clear();
    batches_.clear();
    batchStart_ = 0;
}

void UiPass::Draw(const UiDrawList& list, glm::ivec2 screen, GLuint framebuffer, Textures& textures) {
    if (list.items.empty()) return;
    screen_ = screen;
    white_ = textures.White();
    texture_ = white_;
    clip_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (Program& program : programs_) {
        program.Use();
        program.Set("uProjection", glm::ortho(0.0f, static_cast<float>(screen.x), 0.0f, static_cast<float>(screen.y)));
        program.Set("uTexture", 0);
        program.Set("uGlyphs", 1);
    }
    using_ = kVariants - 1;
    reads_ = 0;
    vertices_.clear();
    batches_.clear();
    batchStart_ = 0;

    for (const UiDrawItem& item : list.items) {
        Clip(item.clip);
        if (item.kind == UiDrawKind::ring) {
            if (item.shadow) {
                UiRect s = item.rect;
                s.x += item.shadowOffset.x;
                s.y += item.shadowOffset.y;
                Shape(s, item.shadowColor, item.cornerRadius, item.ringWidth + 2.0f, kRing);
            }
            Shape(item.rect, item.color, item.cornerRadius, item.ringWidth, kRing);
            continue;
        }
        if (item.shadow && (item.kind == UiDrawKind::rounded || item.kind == UiDrawKind::solid)) {
            UiRect s = item.rect;
            s.x += item.shadowOffset.x;
            s.y += item.shadowOffset.y;
            Color c = item.shadowColor;
            c.a *= item.color.a;
            // The blur grows with the offset, like a light above the button.
            const float blur = std::max(2.0f, std::hypot(item.shadowOffset.x, item.shadowOffset.y) * 1.5f);
            Shape(s, c, std::max(item.cornerRadius, blur * 0.5f), blur);
        }
        switch (item.kind) {
            case UiDrawKind::solid: Shape(item.rect, item.color, 0.0f, 0.0f); break;
            case UiDrawKind::rounded: Shape(item.rect, item.color, item.cornerRadius, 0.0f); break;
            case UiDrawKind::ring: break;  // drawn above
            case UiDrawKind::sprite: {
                GLuint texture = 0;
                if (Target* rt = textures.FindRenderTexture(item.sprite)) texture = rt->color;
                else if (!item.sprite.empty()) texture = textures.Load(item.sprite);
                if (texture) Sprite(item.rect, item.color, texture);
                break;
            }
            case UiDrawKind::text: {
                if (!font_) break;
                LayoutText(item, *font_, glyphs_, layout_);
                const std::vector<PlacedGlyph>& glyphs = glyphs_;
                if (item.outline) {
                    // The outline effect: the glyphs again, shifted four ways, behind the text;
                    // an outline with both a width and a height goes round the glyphs eight
                    // ways, so its edge is even on straight strokes and curves alike.
                    const glm::vec2 d = item.outlineDistance;
                    for (const glm::vec2 o : {glm::vec2(d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, d.y), glm::vec2(-d.x, -d.y)})
                        Glyphs(glyphs, o, &item.outlineColor);
                    if (d.x != 0.0f && d.y != 0.0f)
                        for (const glm::vec2 o : {glm::vec2(d.x, 0), glm::vec2(-d.x, 0), glm::vec2(0, d.y), glm::vec2(0, -d.y)})
                            Glyphs(glyphs, o, &item.outlineColor);
                }
                Glyphs(glyphs, {0, 0}, nullptr);
                break;
            }
        }
    }
    Flush();
    Submit();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// One character of a label with the style of its run.
struct TextLayoutScratch::Letter {
    std::uint32_t cp = 0;
    int px = 0;
    Color color;
    float kerning = 0;  // against the letter before it on the same line
    const Font::Glyph* glyph = nullptr;
    float cell = 0;     // above 0: the letter is centred in a cell this wide (equal-width digits)
};

TextLayoutScratch::TextLayoutScratch() = default;
TextLayoutScratch::~TextLayoutScratch() = default;

namespace {

using Letter = TextLayoutScratch::Letter;

float Advance(const Letter& l) { return l.kerning + (l.cell > 0 ? l.cell : l.glyph ? l.glyph->advance : 0.0f); }

bool IsDigit(std::uint32_t cp) { return cp >= '0' && cp <= '9'; }

// The advance of the widest digit at a size.
float DigitCell(Font& font, int px) {
    float widest = 0;
    for (std::uint32_t d = '0'; d <= '9'; ++d)
        if (const Font::Glyph* g = font.GetGlyph(d, px)) widest = std::max(widest, g->advance);
    return widest;
}

void Measure(TextLayoutScratch::Line& line, const std::vector<Letter>& letters, Font& font, float lineSpacing) {
    line.width = 0;
    int largest = line.emptySize;
    for (std::size_t i = line.first; i < line.last; ++i) {
        line.width += Advance(letters[i]);
        largest = std::max(largest, letters[i].px);
    }
    line.ascent = font.Ascent(largest);
    line.descent = font.Descent(largest);
    line.height = font.LineHeight(largest) * lineSpacing;
}

// Breaks the letters [first, last) into lines no wider than maxWidth, after the last space
// that fits (or, for one long word, between letters), dropping the spaces at each break.
void Wrap(std::vector<Letter>& letters, std::size_t first, std::size_t last, float maxWidth, int size,
          std::vector<TextLayoutScratch::Line>& out) {
    while (true) {
        float width = 0;
        std::size_t fit = first, lastSpace = std::string::npos;
        for (; fit < last; ++fit) {
            const float next = width + Advance(letters[fit]);
            if (letters[fit].cp == ' ') lastSpace = fit;
            else if (next > maxWidth && fit > first) break;
            width = next;
        }
        if (fit == last) {
            out.push_back({first, last, size});
            return;
        }
        std::size_t cut = lastSpace != std::string::npos ? lastSpace : fit;
        std::size_t resume = cut;
        while (resume < last && letters[resume].cp == ' ') ++resume;
        while (cut > first && letters[cut - 1].cp == ' ') --cut;
        out.push_back({first, cut, size});
        first = resume;
        if (first < last) letters[first].kerning = 0;
    }
}

// The width the glyphs from `from` on cover, from the left edge of the first to the right
// edge of the last.
float InkWidth(const std::vector<PlacedGlyph>& glyphs, std::size_t from) {
    float left = INFINITY, right = -INFINITY;
    for (std::size_t i = from; i < glyphs.size(); ++i) {
        left = std::min(left, glyphs[i].x0);
        right = std::max(right, glyphs[i].x1);
    }
    return glyphs.size() <= from ? 0.0f : right - left;
}

struct Extent {
    float width = 0, height = 0;
};

// The size the glyphs from `from` on cover.
Extent InkExtent(const std::vector<PlacedGlyph>& glyphs, std::size_t from) {
    float bottom = INFINITY, top = -INFINITY;
    for (std::size_t i = from; i < glyphs.size(); ++i) {
        bottom = std::min(bottom, glyphs[i].y0);
        top = std::max(top, glyphs[i].y1);
    }
    return {InkWidth(glyphs, from), glyphs.size() <= from ? 0.0f : top - bottom};
}

// Places the item's glyphs, appended to `placed`, with each run's size scaled (and floored)
// when `scale` is above 0.
void Place(const UiDrawItem& item, Font& font, float scale, std::vector<PlacedGlyph>& placed, TextLayoutScratch& scratch) {
    if (item.runs.empty() || !font.loaded()) return;
    auto sizeOf = [scale](const TextRun& run) {
        const float size = scale > 0.0f ? std::floor(run.size * scale) : run.size;
        return std::clamp(static_cast<int>(std::lround(size)), 1, 512);
    };

    // Letters of each line of the text, then the lines as drawn.
    std::vector<Letter>& letters = scratch.letters;
    std::vector<TextLayoutScratch::Line>& lines = scratch.lines;
    letters.clear();
    lines.clear();
    for (std::size_t i = 0; i < item.runs.size();) {
        const int lineNumber = item.runs[i].line;
        const std::size_t first = letters.size();
        int size = 0;
        for (; i < item.runs.size() && item.runs[i].line == lineNumber; ++i) {
            const TextRun& run = item.runs[i];
            const int px = sizeOf(run);
            size = std::max(size, px);
            for (std::size_t at = 0; at < run.text.size();) {
                Letter l;
                l.cp = NextCodepoint(run.text, at);
                l.px = px;
                l.color = run.color;
                l.glyph = font.GetGlyph(l.cp, px);
                if (item.equalWidthDigits && IsDigit(l.cp)) l.cell = DigitCell(font, px);
                const bool kerns = letters.size() > first && letters.back().px == px && l.cell == 0 && letters.back().cell == 0;
                if (kerns) l.kerning = font.Kerning(letters.back().cp, l.cp, px);
                letters.push_back(l);
            }
        }
        if (item.wrap && item.rect.width > 0) Wrap(letters, first, letters.size(), item.rect.width, size, lines);
        else lines.push_back({first, letters.size(), size});
    }
    float blockHeight = 0;
    for (TextLayoutScratch::Line& line : lines) {
        Measure(line, letters, font, item.lineSpacing);
        blockHeight += line.height;
    }
    // The last line ends at its descent rather than with the spacing below it.
    blockHeight -= lines.back().height - (lines.back().ascent + lines.back().descent);

    const UiRect& r = item.rect;
    const int anchor = static_cast<int>(item.alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    float lineTop = r.y + r.height;
    if (row == 1) lineTop = r.y + (r.height + blockHeight) * 0.5f;
    else if (row == 2) lineTop = r.y + blockHeight;

    for (const TextLayoutScratch::Line& line : lines) {
        // Baselines and pens start on whole pixels, and every glyph is placed on one.
        const float baseline = std::round(lineTop - line.ascent);
        float pen = r.x;
        if (column == 1) pen = r.x + (r.width - line.width) * 0.5f;
        else if (column == 2) pen = r.x + r.width - line.width;
        pen = std::round(pen);
        for (std::size_t i = line.first; i < line.last; ++i) {
            const Letter& l = letters[i];
            pen += l.kerning;
            const Font::Glyph* g = l.glyph;
            if (!g) continue;
            const float inset = l.cell > 0 ? (l.cell - g->advance) * 0.5f : 0.0f;
            if (g->width > 0 && g->height > 0) {
                PlacedGlyph p;
                p.x0 = std::round(pen + inset) + static_cast<float>(g->left);
                p.x1 = p.x0 + static_cast<float>(g->width);
                p.y1 = baseline + static_cast<float>(g->top);
                p.y0 = p.y1 - static_cast<float>(g->height);
                p.u0 = static_cast<float>(g->x);
                p.u1 = static_cast<float>(g->x + g->width);
                p.v0 = static_cast<float>(g->y);
                p.v1 = static_cast<float>(g->y + g->height);
                p.color = l.color;  // runs carry the label's fades already
                placed.push_back(p);
            }
            pen += l.cell > 0 ? l.cell : g->advance;
        }
        lineTop -= line.height;
    }
}

}  // namespace

void LayoutText(const UiDrawItem& item, Font& font, std::vector<PlacedGlyph>& placed, TextLayoutScratch& scratch) {
    placed.clear();
    Place(item, font, 0.0f, placed, scratch);
    if (item.shrinkToFit && !item.wrap && item.rect.width > 0) {
        const float width = InkWidth(placed, 0);
        // Glyphs come in whole pixel sizes, so a first try may still be a pixel too wide.
        float scale = width > item.rect.width ? item.rect.width / width : 1.0f;
        for (int attempt = 0; attempt < 4 && InkWidth(placed, 0) > item.rect.width; ++attempt, scale *= 0.95f) {
            placed.clear();
            Place(item, font, scale, placed, scratch);
        }
    }
    if (item.grow <= 1.0f) return;
    // Larger text grows only where its rectangle has room, leaving a little air at its edges:
    // a grown layout is kept when it takes no more than that, or no more than the text at its
    // own size already does. Each try is laid after the text at its own size, the fallback.
    constexpr float kAir = 0.9f;
    const Extent base = InkExtent(placed, 0);
    const float roomX = std::max(item.rect.width * kAir, base.width) + 1.0f;
    const float roomY = std::max(item.rect.height * kAir, base.height) + 1.0f;
    const std::size_t own = placed.size();
    for (float f = item.grow; f > 1.0f + 1e-3f; f = 1.0f + (f - 1.0f) * 0.6f) {
        placed.resize(own);
        Place(item, font, f, placed, scratch);
        const Extent e = InkExtent(placed, own);
        if (e.width <= roomX && e.height <= roomY) {
            placed.erase(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(own));
            return;
        }
    }
    placed.resize(own);
}

std::vector<PlacedGlyph> LayoutText(const UiDrawItem& item, Font& font) {
    std::vector<PlacedGlyph> placed;
    TextLayoutScratch scratch;
    LayoutText(item, font, placed, scratch);
    return placed;
}

}  // namespace tw::gl
