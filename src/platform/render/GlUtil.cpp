/*
 * Builds shader programs, manages render targets and reads pixels back from the GPU. A program is
 * made by putting the language header before each shader body, compiling both, linking them and
 * keeping only the linked id; uniform locations are then looked up by name and cached. A target
 * owns its framebuffer and attachments, and is rebuilt when its size, sample count or need for
 * depth changes. All of it works on the current OpenGL context, so one must be current, also when
 * programs are destroyed.
 */
#include "platform/render/GlUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace tw::gl {

namespace {
// Shared by the whole process and read when a shader is built, so a change leaves programs already
// linked as they were.
bool g_esShaders = false;
}  // namespace

void UseEsShaders(bool es) { g_esShaders = es; }

const char* ShaderHeader() {
    // With the flag set, the context's kind is not asked for. The returned text must come first in
    // the source, because GLSL wants #version before any other code, so shader bodies carry none
    // of their own.
    if (g_esShaders || !epoxy_is_desktop_gl())
        return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\nprecision highp float;\n";
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

namespace {

std::string FirstLine(const std::string& log) {
    const std::size_t end = log.find('\n');
    return end == std::string::npos ? log : log.substr(0, end);
}

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so the buffer is never empty when the driver reports no log. Passing
        // c_str() on below cuts the text at its first zero and drops the terminator counted in
        // length.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = FirstLine(log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Returns false with id_ still 0 if either stage or the link fails, and deletes whatever shaders
// were made by then.
bool Program::Build(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody,
                    std::string& error) {
    std::string why;
    const GLuint vs = Compile(GL_VERTEX_SHADER, std::string(ShaderHeader()) + vertexBody, why);
    if (!vs) {
        error = name + " vertex shader does not compile: " + why;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, std::string(ShaderHeader()) + fragmentBody, why);
    if (!fs) {
        glDeleteShader(vs);
        error = name + " fragment shader does not compile: " + why;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // A deleted shader lives on while it is attached to a program, so detaching first lets the
    // deletes below free both.
    glDetachShader(id_, vs);
    glDetachShader(id_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        error = name + " shaders do not link: " + FirstLine(log.c_str());
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

// Locations stay fixed once a program is linked, so each name is asked for once. A name the shader
// doesn't use gives -1, which is cached too and which glUniform calls ignore. The Set methods
// write to the program in use, so Use() comes before them.
GLint Program::Uniform(const char* name) {
    const auto it = uniforms_.find(std::string_view(name));
    if (it != uniforms_.end()) return it->second;
    const GLint location = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, location);
    return location;
}

void Program::Set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }

// Zero samples gives a texture that can be sampled, more gives a multisampled renderbuffer. A
// matching call returns early and touches no binding; a rebuild leaves framebuffer 0 bound, so
// callers bind the target themselves afterwards.
bool Target::Resize(int w, int h, int sampleCount, bool withDepth) {
    if (framebuffer && w == width && h == height && sampleCount == samples && withDepth == hasDepth) return true;
    // Must run before samples is overwritten, since the old count tells whether color is a texture
    // or a renderbuffer.
    Release();
    width = w;
    height = h;
    samples = sampleCount;
    hasDepth = withDepth;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (samples > 0) {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    } else {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter reads mipmaps, and with level 0 alone the texture would
        // count as incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
    if (hasDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // Depth takes the same sample count as colour, or the framebuffer would be incomplete.
        if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Zeroes framebuffer, so the next Resize tries again even at the same size.
    if (!complete) Release();
    return complete;
}

// Zeroed ids make a second call delete nothing.
void Target::Release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) {
        if (samples > 0) glDeleteRenderbuffers(1, &color);
        else glDeleteTextures(1, &color);
    }
    if (depth) glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
    width = height = 0;
}

// The caller provides width * height * 3 bytes in out, with no padding between rows.
void ReadRgb(int x, int y, int width, int height, unsigned char* out) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> flipped(row * static_cast<std::size_t>(height));
    // Rows are packed tightly here: at width 790 a row is 2370 bytes, which the default alignment
    // of 4 would pad to 2372, past the buffer's row size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    // GL reads bottom row first; pictures store the top row first.
    for (int r = 0; r < height; ++r)
        std::memcpy(out + row * static_cast<std::size_t>(r), flipped.data() + row * static_cast<std::size_t>(height - 1 - r), row);
}

}  // namespace tw::gl
