#include "platform/render/GlFont.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace tw::gl {
namespace {

// What stb_truetype asks for while it rasterises a glyph (its outline, edges and spans),
// handed out of one block kept for the next glyph, which grows to what the largest glyph so
// far asked for: once it has, rasterising makes no heap calls.
class RasterScratch {
public:
    void* Take(std::size_t bytes) {
        const std::size_t size = (bytes + kAlign - 1) / kAlign * kAlign;
        asked_ += size;
        if (used_ + size > block_.size() * kAlign) return std::malloc(bytes);
        void* p = block_.data() + used_ / kAlign;
        used_ += size;
        return p;
    }
    void Give(void* p) {
        const auto* at = static_cast<const std::max_align_t*>(p);
        if (at < block_.data() || at >= block_.data() + block_.size()) std::free(p);
    }
    // After each glyph, when everything taken has been given back.
    void Reset() {
        if (asked_ > block_.size() * kAlign) block_.resize(asked_ / kAlign * 2);
        used_ = asked_ = 0;
    }

private:
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    std::vector<std::max_align_t> block_;
    std::size_t used_ = 0, asked_ = 0;  // bytes, of the glyph being rasterised
};

void* ScratchTake(std::size_t bytes, void* scratch) {
    return scratch ? static_cast<RasterScratch*>(scratch)->Take(bytes) : std::malloc(bytes);
}
void ScratchGive(void* p, void* scratch) {
    if (scratch) static_cast<RasterScratch*>(scratch)->Give(p);
    else std::free(p);
}

}  // namespace
}  // namespace tw::gl

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STBTT_malloc(x, u) tw::gl::ScratchTake(x, u)
#define STBTT_free(x, u) tw::gl::ScratchGive(x, u)
// The library's casts of what these give, which the compiler now sees as written here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace tw::gl {

struct Font::Info {
    stbtt_fontinfo font;
    RasterScratch scratch;  // the font's userdata, which stb_truetype hands its allocations
};

Font::Font() = default;

Font::~Font() {
    delete info_;
    if (texture_) glDeleteTextures(1, &texture_);
}

namespace {

std::uint32_t Read32(const std::vector<unsigned char>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// stb_truetype trusts its input; check that the file is a TrueType font whose table
// directory lies inside it before handing it over.
bool LooksLikeFont(const std::vector<unsigned char>& b) {
    if (b.size() < 12) return false;
    const std::uint32_t tag = Read32(b, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
    const std::size_t tables = (std::size_t{b[4]} << 8) | b[5];
    if (tables == 0 || 12 + tables * 16 > b.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * 16;
        const std::uint64_t offset = Read32(b, entry + 8), length = Read32(b, entry + 12);
        if (offset + length > b.size()) return false;
    }
    return true;
}

}  // namespace

bool Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "font not found: " + path;
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto info = std::make_unique<Info>();
    if (!LooksLikeFont(bytes) || !stbtt_InitFont(&info->font, bytes.data(), 0)) {
        error = "not a TrueType font: " + path;
        return false;
    }
    bytes.shrink_to_fit();  // read in doubling steps, which leave up to half the font's size unused
    data_ = std::move(bytes);
    // stb_truetype keeps a pointer to the bytes; they moved, so initialise again on the kept copy.
    stbtt_InitFont(&info->font, data_.data(), 0);
    info->font.userdata = &info->scratch;
    delete info_;
    info_ = info.release();
    stbtt_GetFontVMetrics(&info_->font, &ascent_, &descent_, &lineGap_);

    glyphs_.clear();
    atlasSize_ = kFirstAtlasSize;
    atlas_.assign(static_cast<std::size_t>(atlasSize_) * static_cast<std::size_t>(atlasSize_), 0);
    skyline_.assign(1, Span{0, atlasSize_, 0});
    full_ = false;
    dirtyTop_ = 0;
    dirtyBottom_ = atlasSize_;
    return true;
}

GLuint Font::Texture() {
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Glyphs are drawn at their own size on whole pixels, so filtering never blurs them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (atlas_.empty()) return texture_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (textureSize_ != atlasSize_) {
        // New storage at the atlas's size, filled whole.
        textureSize_ = atlasSize_;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.data());
        dirtyTop_ = atlasSize_;
        dirtyBottom_ = 0;
    }
    if (dirtyBottom_ > dirtyTop_) {
        // The rows new glyphs went into since the last upload.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, atlasSize_, dirtyBottom_ - dirtyTop_, GL_RED, GL_UNSIGNED_BYTE,
                        atlas_.data() + static_cast<std::size_t>(dirtyTop_) * static_cast<std::size_t>(atlasSize_));
        dirtyTop_ = atlasSize_;
        dirtyBottom_ = 0;
    }
    return texture_;
}

float Font::Scale(int pixelSize) const {
    // Sizes are em sizes, as UI designers give them.
    return stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(pixelSize));
}

float Font::Ascent(int pixelSize) const { return info_ ? static_cast<float>(ascent_) * Scale(pixelSize) : 0.0f; }
float Font::Descent(int pixelSize) const { return info_ ? static_cast<float>(-descent_) * Scale(pixelSize) : 0.0f; }
float Font::LineHeight(int pixelSize) const {
    return info_ ? static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(pixelSize) : 0.0f;
}

float Font::Kerning(std::uint32_t a, std::uint32_t b, int pixelSize) const {
    if (!info_) return 0.0f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) *
           Scale(pixelSize);
}

void Font::StartFrame() {
    if (!full_) return;
    glyphs_.clear();
    std::fill(atlas_.begin(), atlas_.end(), 0);
    dirtyTop_ = 0;
    dirtyBottom_ = atlasSize_;
    skyline_.assign(1, Span{0, atlasSize_, 0});
    full_ = false;
}

const Font::Glyph* Font::GetGlyph(std::uint32_t codepoint, int pixelSize) {
    if (!info_) return nullptr;
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (full_) return nullptr;

    const float scale = Scale(pixelSize);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info_->font, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.advance = static_cast<float>(advance) * scale;
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    g.top = -y0;
    if (g.width > 0 && g.height > 0) {
        // Two empty texels between glyphs: a glyph drawn a little smaller than its size (a
        // number shrinking back) reads a texel past its edge, which must not be a neighbour.
        constexpr int kPad = 2;
        // Lowest on the skyline, else in a larger atlas.
        while (!FindPlace(g.width + kPad, g.height + kPad, g.x, g.y)) {
            if (atlasSize_ >= kLargestAtlasSize) {
                full_ = true;
                return nullptr;
            }
            GrowAtlas();
        }
        Occupy(g.x, g.width + kPad, g.y + g.height + kPad);
        const auto side = static_cast<std::size_t>(atlasSize_);
        stbtt_MakeCodepointBitmap(&info_->font, atlas_.data() + static_cast<std::size_t>(g.y) * side + static_cast<std::size_t>(g.x),
                                  g.width, g.height, atlasSize_, scale, scale, static_cast<int>(codepoint));
        info_->scratch.Reset();
        dirtyTop_ = std::min(dirtyTop_, g.y);
        dirtyBottom_ = std::max(dirtyBottom_, g.y + g.height);
    }
    return &glyphs_.emplace(key, g).first->second;
}

void Font::GrowAtlas() {
    const auto oldSide = static_cast<std::size_t>(atlasSize_);
    const auto side = oldSide * 2;
    std::vector<unsigned char> grown(side * side, 0);
    for (std::size_t row = 0; row < oldSide; ++row)
        std::copy_n(atlas_.begin() + static_cast<std::ptrdiff_t>(row * oldSide), oldSide,
                    grown.begin() + static_cast<std::ptrdiff_t>(row * side));
    atlas_ = std::move(grown);
    atlasSize_ = static_cast<int>(side);
    // The new columns on the right are empty; the new rows below lie under every span.
    skyline_.push_back(Span{static_cast<int>(oldSide), static_cast<int>(side - oldSide), 0});
    // The texture is made again at the new size on its next upload.
    dirtyTop_ = 0;
    dirtyBottom_ = atlasSize_;
}

bool Font::FindPlace(int width, int height, int& x, int& y) const {
    int bestY = atlasSize_ + 1, bestX = 0;
    for (std::size_t i = 0; i < skyline_.size(); ++i) {
        const int left = skyline_[i].x;
        if (left + width > atlasSize_) break;
        // The glyph rests on the lowest-reaching span under its width.
        int top = 0;
        for (std::size_t j = i; j < skyline_.size() && skyline_[j].x < left + width; ++j) top = std::max(top, skyline_[j].bottom);
        if (top + height <= atlasSize_ && top < bestY) {
            bestY = top;
            bestX = left;
        }
    }
    if (bestY > atlasSize_) return false;
    x = bestX;
    y = bestY;
    return true;
}

void Font::Occupy(int x, int width, int bottom) {
    // The spans under [x, x + width) give way to one new span (x starts a span: FindPlace
    // places only there); a span cut by its right edge keeps its rest.
    const int right = x + width;
    std::vector<Span>& next = spareSkyline_;  // the last skyline's storage
    next.clear();
    auto add = [&](Span s) {
        if (!next.empty() && next.back().bottom == s.bottom) next.back().width += s.width;
        else next.push_back(s);
    };
    for (const Span& s : skyline_) {
        const int end = s.x + s.width;
        if (end <= x || s.x >= right) {
            add(s);
            continue;
        }
        if (s.x < x) add(Span{s.x, x - s.x, s.bottom});
        if (s.x <= x) add(Span{x, width, bottom});
        if (end > right) add(Span{right, end - right, s.bottom});
    }
    skyline_.swap(next);
}

std::uint32_t NextCodepoint(const std::string& text, std::size_t& at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const unsigned char c = s[at];
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        cp = c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        ++at;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::size_t i = at + static_cast<std::size_t>(k);
        if (i >= n || (s[i] & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t at = 0; at < text.size();) out.push_back(NextCodepoint(text, at));
    return out;
}

}  // namespace tw::gl
