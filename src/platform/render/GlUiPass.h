#pragma once
// Draws the UI draw list over the screen in pixels: solid and rounded rectangles (with a soft
// drop shadow), sprites, and rich text from the glyph atlas, with the outline effect and
// clipping. Quads are batched until the texture or the clip changes; the whole list goes up
// to the GPU at once.
#include <array>
#include <string>
#include <vector>

#include "platform/render/GlFont.h"
#include "platform/render/GlTextures.h"
#include "platform/render/GlUtil.h"
#include "platform/ui/UiDraw.h"

namespace tw::gl {

// Where each glyph of a text item goes, in screen pixels (origin bottom left).
struct PlacedGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bottom left and top right
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in atlas pixels: v0 at the top of the glyph
    Color color;
};
// What laying text out needs besides its result, kept between items so that laying out the
// same labels every frame allocates nothing.
struct TextLayoutScratch {
    struct Letter;
    struct Line {
        std::size_t first = 0, last = 0;  // letters of the line
        int emptySize = 0;                // its run's size, when it has no letters
        float width = 0, ascent = 0, descent = 0, height = 0;
    };
    TextLayoutScratch();
    ~TextLayoutScratch();
    std::vector<Letter> letters;
    std::vector<Line> lines;
};

// Lays the runs of a text item out in its rectangle, line by line, by its alignment.
void LayoutText(const UiDrawItem& item, Font& font, std::vector<PlacedGlyph>& placed, TextLayoutScratch& scratch);
std::vector<PlacedGlyph> LayoutText(const UiDrawItem& item, Font& font);

class UiPass {
public:
    UiPass() = default;
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;
    ~UiPass();

    bool Init(std::string& error);
    // Text is skipped while no font is set.
    void SetFont(Font* font) { font_ = font; }
    void Draw(const UiDrawList& list, glm::ivec2 screen, GLuint framebuffer, Textures& textures);

private:
    enum Mode { kShape = 0, kSprite = 1, kGlyph = 2, kRing = 3 };
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY, halfX, halfY;  // shapes: pixel offset from the centre and half size
        float radius, softness, mode;
    };
    void Shape(const UiRect& rect, const Color& color, float radius, float softness, Mode mode = kShape);
    void Sprite(const UiRect& rect, const Color& color, GLuint texture);
    void Glyphs(const std::vector<PlacedGlyph>& glyphs, glm::vec2 offset, const Color* overrideColor);
    void Use(GLuint texture);
    void Clip(const UiRect& clip);
    // Ends the batch being gathered (a texture or the clip changes, or the list ends).
    void Flush();
    // Uploads the list's vertices and draws its batches.
    void Submit();
    void Push(float x, float y, float u, float v, const Color& c, float lx, float ly, float hx, float hy, float radius,
              float softness, Mode mode);

    // The shader's variants by the textures a batch reads.
    static constexpr unsigned kReadsSprites = 1, kReadsGlyphs = 2, kVariants = 4;
    std::array<Program, kVariants> programs_;
    unsigned reads_ = 0;   // of the batch being gathered
    unsigned using_ = 0;   // the variant in use
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;  // of the whole list
    struct Batch {
        std::size_t first = 0, count = 0;  // vertices
        GLuint texture = 0;
        UiRect clip;
        unsigned reads = 0;
    };
    std::vector<Batch> batches_;
    std::size_t batchStart_ = 0;  // first vertex of the batch being gathered
    GLuint texture_ = 0;
    GLuint white_ = 0;
    UiRect clip_;
    glm::ivec2 screen_{0};
    Font* font_ = nullptr;
    GLsizeiptr bufferBytes_ = 0;
    std::vector<PlacedGlyph> glyphs_;  // of the text item being drawn
    TextLayoutScratch layout_;
};

}  // namespace tw::gl
