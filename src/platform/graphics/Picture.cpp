/*
 * Builds, samples, halves, encodes and decodes 8-bit pictures kept as one packed byte array, with
 * no padding between rows. The stb code is compiled here with static linkage, so its functions
 * stay private to this source. Both WritePng overloads end in the raw RGB one, which encodes in
 * memory before it touches the disk.
 */
#include "platform/graphics/Picture.h"

#include <algorithm>
#include <cmath>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "platform/log/DevLog.h"
#include "platform/prefs/AtomicFile.h"

namespace tw {

namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Picture Picture::Filled(int width, int height, const Color& color, int channels) {
    Picture image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.channels = channels == 4 ? 4 : 3;
    const std::uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(count * static_cast<std::size_t>(image.channels));
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(px, image.channels, image.pixels.begin() + static_cast<std::ptrdiff_t>(i * static_cast<std::size_t>(image.channels)));
    return image;
}

Color Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // Widened before multiplying, so large pictures do not overflow int. In an RGB picture 4 wide,
    // pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                          static_cast<std::size_t>(channels);
    return Color::FromBytes(pixels[i], pixels[i + 1], pixels[i + 2], channels == 4 ? pixels[i + 3] : 255);
}

Picture HalfSize(const Picture& image) {
    Picture half;
    half.channels = image.channels;
    if (image.empty()) return half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    const auto channels = static_cast<std::size_t>(image.channels);
    half.pixels.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) * channels);
    // The clamps matter only for a side of one pixel, where 2 * x + 1 would lie outside. A 5 by 1
    // picture becomes 2 by 1 from columns 0-1 and 2-3, reading row 0 twice.
    const auto at = [&](int x, int y) {
        return (static_cast<std::size_t>(std::min(y, image.height - 1)) * static_cast<std::size_t>(image.width) +
                static_cast<std::size_t>(std::min(x, image.width - 1))) *
               channels;
    };
    std::uint8_t* out = half.pixels.data();
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            const std::size_t a = at(2 * x, 2 * y), b = at(2 * x + 1, 2 * y), c = at(2 * x, 2 * y + 1), d = at(2 * x + 1, 2 * y + 1);
            for (std::size_t ch = 0; ch < channels; ++ch) {
                // The 2 rounds to nearest: 10, 10, 11, 11 give 44 / 4 = 11. Four times 255 gives
                // 1022 / 4 = 255, so the result fits a byte.
                const unsigned sum = 2u + image.pixels[a + ch] + image.pixels[b + ch] + image.pixels[c + ch] + image.pixels[d + ch];
                *out++ = static_cast<std::uint8_t>(sum / 4u);
            }
        }
    return half;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgb) {
    if (width <= 0 || height <= 0 || !rgb) {
        Log("WritePng: empty picture for " + path);
        return false;
    }
    // Encoded in memory and written as a new file: a picture never lands through a link
    // planted under its name, and a reader never sees half of one.
    std::string png;
    // Captures nothing, so that it converts to the plain function pointer stb takes; the string
    // travels through the context argument.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    std::string error;
    // The file is written only if encoding succeeded. When encoding itself fails, error stays
    // empty and the log line leaves out the reason.
    if (stbi_write_png_to_func(append, &png, width, height, 3, rgb, width * 3) == 0 ||
        !WriteFileAtomically(path, png, &error)) {
        Log("WritePng: cannot write " + path + (error.empty() ? "" : ": " + error));
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Picture& image) {
    if (image.channels == 3) return WritePng(path, image.width, image.height, image.pixels.data());
    // Drop the alpha channel: the game's pictures are 24-bit.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    // Adding to i rather than subtracting from the size avoids unsigned wrap-around when there are
    // no pixels.
    for (std::size_t i = 0; i + 4 <= image.pixels.size(); i += 4) {
        rgb.push_back(image.pixels[i]);
        rgb.push_back(image.pixels[i + 1]);
        rgb.push_back(image.pixels[i + 2]);
    }
    return WritePng(path, image.width, image.height, rgb.data());
}

bool ReadPicture(const std::string& path, Picture& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The 4 asks stb for RGBA whatever the file holds; n receives the file's own channel count. On
    // failure `out` is left as it was.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
        return false;
    }
    out.width = w;
    out.height = h;
    out.channels = 4;
    out.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace tw
