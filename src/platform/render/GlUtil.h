#pragma once
// Small OpenGL helpers shared by the render passes. GL 3.3 core through libepoxy; the shaders
// are written to the common part of GLSL 3.30 and GLSL ES 3.00, so that only the first lines
// differ between a desktop and a phone.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/Color.h"

namespace tw::gl {

// The first lines of every shader: GLSL 3.30 on desktop contexts, GLSL ES 3.00 on ES
// contexts, or ES when asked for (desktop drivers with ES 3 compatibility accept it, which
// is how the shaders are kept honest for phones).
void UseEsShaders(bool es);
const char* ShaderHeader();

class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // Compiles and links; on failure, error names the program and the compiler's first line.
    bool Build(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody, std::string& error);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);

    void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void Set(const char* name, glm::vec2 v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, glm::vec3 v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, glm::vec4 v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, const Color& c) { glUniform4f(Uniform(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, const glm::mat4& m);

private:
    GLuint id_ = 0;
    // Looked up by the caller's name without making a string of it, many times a frame.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniforms_;
};

// A colour texture with a depth buffer to draw into, optionally multisampled.
struct Target {
    GLuint framebuffer = 0;
    GLuint color = 0;        // texture (single-sampled) or renderbuffer (multisampled)
    GLuint depth = 0;        // renderbuffer
    int width = 0, height = 0, samples = 0;
    bool hasDepth = true;

    // (Re)creates the target at this size; false when the driver refuses it. A target only
    // ever copied or drawn flat into needs no depth buffer.
    bool Resize(int w, int h, int sampleCount, bool withDepth = true);
    void Release();
};

// Reads the bound read framebuffer's rectangle as RGB, top row first.
void ReadRgb(int x, int y, int width, int height, unsigned char* out);

}  // namespace tw::gl
