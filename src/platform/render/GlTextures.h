#pragma once
// Pictures from the asset folder as GL textures, loaded on first use and kept, and the
// named render textures that cameras draw into (which UI sprites may show by name).
#include <map>
#include <set>
#include <string>

#include "platform/render/GlUtil.h"

namespace tw::gl {

class Textures {
public:
    Textures() = default;
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;
    ~Textures();

    // A texture for a path under the asset folder (or an absolute path), or 0 (one log line)
    // when it cannot be read.
    GLuint Load(const std::string& path, glm::ivec2* size = nullptr);
    // A 1 x 1 white texture, for things drawn without one.
    GLuint White();

    // The render texture of a camera, made or resized as asked; null when the driver refuses.
    Target* RenderTexture(const std::string& name, int width, int height);
    // An existing render texture by name, or null.
    Target* FindRenderTexture(const std::string& name);

private:
    struct Loaded {
        GLuint id = 0;
        glm::ivec2 size{0};
    };
    std::map<std::string, Loaded> pictures_;
    std::set<std::string> missing_;
    std::map<std::string, Target> renderTextures_;
    GLuint white_ = 0;
};

}  // namespace tw::gl
