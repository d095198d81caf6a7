/*
 * Keeps GL textures by string key for as long as the owning object lives, so repeated requests
 * cost a map lookup. A picture is read from disk, flipped, uploaded with its smaller levels and
 * remembered, and a failed read is remembered too. Render targets sit in a separate map and are
 * sized on request. Creating and deleting both need the GL context current.
 */
#include "platform/render/GlTextures.h"

#include <algorithm>

#include "platform/app/App.h"
#include "platform/graphics/Picture.h"
#include "platform/log/DevLog.h"

namespace tw::gl {

Textures::~Textures() {
    for (auto& [path, t] : pictures_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [name, target] : renderTextures_) target.Release();
    if (white_) glDeleteTextures(1, &white_);
}

GLuint Textures::White() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

// Leaves a newly made texture bound to whichever unit is active, while a cached one binds nothing.
// On failure `size` is left untouched.
GLuint Textures::Load(const std::string& path, glm::ivec2* size) {
    if (const auto it = pictures_.find(path); it != pictures_.end()) {
        if (size) *size = it->second.size;
        return it->second.id;
    }
    // A path that failed once is not tried again, so a file that appears later stays unseen by
    // this object.
    if (missing_.count(path)) return 0;
    const App* app = App::TryCurrent();
    // Paths are under the asset folder, except absolute ones (pictures the game made itself).
    const bool absolute = !path.empty() && path.front() == '/';
    const std::string full = app && !app->assetPath().empty() && !absolute ? app->assetPath() + "/" + path : path;
    Picture image;
    std::string error;
    if (!ReadPicture(full, image, error)) {
        Log("texture not loaded: " + error);
        missing_.insert(path);
        return 0;
    }
    // Texture rows go bottom up (v = 0 at the bottom), like render textures and mesh uvs.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // Swaps rows from both ends inwards: with height 5, rows 0 and 4, then 1 and 3, and the middle
    // row stays.
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1 - y)));
    Loaded t;
    // Taken before the loop below, which shrinks `image` down to 1 x 1.
    t.size = {image.width, image.height};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The smaller levels are made here: a software renderer would first build a drawing
    // program for glGenerateMipmap, which costs more than the whole first frame.
    for (int level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        // The mipmap filter set below needs the chain complete down to 1 x 1, so both sides must
        // get there.
        if (image.width == 1 && image.height == 1) break;
        image = HalfSize(image);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pictures_[path] = t;
    if (size) *size = t.size;
    return t.id;
}

Target* Textures::RenderTexture(const std::string& name, int width, int height) {
    // A new name gets an empty entry here, which is why failure erases it: otherwise
    // FindRenderTexture would hand it out. Map nodes do not move, so the returned pointer survives
    // other names being added.
    Target& target = renderTextures_[name];
    if (!target.Resize(width, height, 0)) {
        const std::string problem = name + " " + std::to_string(width) + "x" + std::to_string(height);
        // The size is part of the key, so each name and size is logged once, though every call
        // tries again.
        if (missing_.insert("render texture " + problem).second) Log("render texture cannot be made: " + problem);
        renderTextures_.erase(name);
        return nullptr;
    }
    return &target;
}

Target* Textures::FindRenderTexture(const std::string& name) {
    const auto it = renderTextures_.find(name);
    return it == renderTextures_.end() ? nullptr : &it->second;
}

}  // namespace tw::gl
