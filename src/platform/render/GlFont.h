#pragma once
// One TrueType face rasterised on demand, glyph by glyph and size by size, into a single
// channel atlas. Glyphs are kept at whole pixel sizes and placed on whole pixels, which keeps
// small text crisp. Glyphs are packed against a skyline (each goes where its bottom lies
// highest), which keeps the mix of small labels and large animated numbers tight. The atlas
// starts small and doubles its sides when a glyph does not fit, glyphs keeping their pixel
// places, up to a largest size. It lives in memory and goes to its
// texture when the texture is asked for, so laying text out needs no GL.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/render/GlUtil.h"

namespace tw::gl {

class Font {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // in the atlas (top row first)
        int left = 0, top = 0;                    // bitmap corner from the pen: right and up
        float advance = 0;
    };

    Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    bool Load(const std::string& path, std::string& error);
    bool loaded() const { return !data_.empty(); }

    // The glyph of a code point at a pixel size, rasterised now if it is new; null when the
    // atlas is full at its largest (it is emptied at the start of the next frame). Its place
    // is in atlas pixels, which stay put as the atlas grows.
    const Glyph* GetGlyph(std::uint32_t codepoint, int pixelSize);
    float Kerning(std::uint32_t a, std::uint32_t b, int pixelSize) const;
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;  // below the baseline, positive
    float LineHeight(int pixelSize) const;

    // The atlas texture, brought up to date (needs a current context).
    GLuint Texture();
    // The atlas in memory, top row first: one byte of coverage per pixel, atlasSize() wide
    // and high.
    const std::vector<unsigned char>& atlas() const { return atlas_; }
    int atlasSize() const { return atlasSize_; }
    static constexpr int kFirstAtlasSize = 256;
    static constexpr int kLargestAtlasSize = 2048;
    // Empties the atlas when it filled up; call between frames.
    void StartFrame();

private:
    float Scale(int pixelSize) const;
    void GrowAtlas();
    struct Info;
    Info* info_ = nullptr;
    std::vector<unsigned char> data_;
    std::map<std::uint64_t, Glyph> glyphs_;
    std::vector<unsigned char> atlas_;
    int atlasSize_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;  // rows changed since the last upload
    GLuint texture_ = 0;
    int textureSize_ = 0;  // the texture's side, behind atlasSize_ until the next upload
    // The skyline: spans of columns, left to right over the whole width, each with the first
    // row below everything packed over it.
    struct Span {
        int x = 0, width = 0, bottom = 0;
    };
    std::vector<Span> skyline_;
    std::vector<Span> spareSkyline_;  // Occupy's, kept for its storage
    // Where a glyph of this size (padding included) fits lowest; false when it does not.
    bool FindPlace(int width, int height, int& x, int& y) const;
    void Occupy(int x, int width, int bottom);
    bool full_ = false;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& text);
// The code point at `at` (below the text's size), with `at` moved past it.
std::uint32_t NextCodepoint(const std::string& text, std::size_t& at);

}  // namespace tw::gl
