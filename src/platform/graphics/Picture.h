#pragma once
// Pictures in memory and as PNG files. Rows run from the top of the picture down, the way
// PNG files store them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Color.h"

namespace tw {

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;  // 3: RGB, 4: RGBA
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    // A picture of one colour.
    static Picture Filled(int width, int height, const Color& color, int channels = 3);
    // The pixel at x (from the left) and y (from the top); zero outside.
    Color At(int x, int y) const;
};

// The next smaller mipmap level: half the size in each direction (rounded down, at least one
// pixel), each pixel the rounded mean of the two by two it covers (a side of one pixel is
// read twice; the last row or column of an odd side is left out). Any channel count; an
// empty picture stays empty.
Picture HalfSize(const Picture& image);

// Writes 24-bit RGB pixels (width * height * 3 bytes, top row first) as a PNG file,
// replacing any earlier file. False, with one log line, when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgb);
bool WritePng(const std::string& path, const Picture& image);

// Reads a PNG (or another picture format stb_image knows) as RGBA; false, with error
// set, when it cannot.
bool ReadPicture(const std::string& path, Picture& out, std::string& error);

}  // namespace tw
