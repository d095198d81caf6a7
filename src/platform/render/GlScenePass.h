#pragma once
// Draws what one camera sees: the sun's shadow map fitted to the camera, the opaque things
// (one instanced draw per mesh, submesh and material), then the see-through ones far to near.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/RenderScene.h"
#include "platform/render/GlTextures.h"
#include "platform/render/GlUtil.h"

namespace tw::gl {

inline constexpr std::size_t kNoBatch = static_cast<std::size_t>(-1);

// Of batches given as their items' nearest and farthest depths from the camera (centres, x and
// y), the one whose nearest lies beyond every other one's farthest; kNoBatch when none does.
std::size_t BehindTheRest(std::span<const glm::vec2> ranges);

class ScenePass {
public:
    ScenePass() = default;
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;
    ~ScenePass();

    bool Init(std::string& error);
    // Draws the camera into `framebuffer` over `rect` (x, y, width, height in pixels: the
    // camera's PixelRect for this screen size), after clearing it as the camera asks. The
    // scene's items are borrowed for the camera's particle quads and left as they were.
    void DrawCamera(RenderScene& scene, const Camera& camera, GLuint framebuffer, glm::ivec4 rect,
                    glm::ivec2 screenSize, Textures& textures);
    // Forgets GPU copies of meshes nobody holds any more.
    void CollectGarbage();

    int shadowMapSize = 2048;
    // False: every draw through the one program with every feature, to check the others by.
    bool variants = true;
    std::size_t lastDrawCalls = 0;  // instanced draws of the last camera, for the demo's overlay

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        std::uint64_t revision = 0;
        GLuint vao = 0, vbo = 0, ebo = 0;
        bool flat = false;  // each triangle of one normal and one colour
    };
    struct Batch {
        std::uint32_t first = 0;  // first instance in the instance buffer
        std::uint32_t count = 0;
        const RenderItem* item = nullptr;  // mesh, submesh and material of the batch
    };

    GpuMesh* Upload(const MeshPtr& mesh);
    // Groups consecutive items that can share one instanced draw and fills the instance data.
    void MakeBatches(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order, std::vector<Batch>& batches);
    // Moves the solid batch made from `order` that lies behind all others, if one does, to the end.
    void MoveBehindLast(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order,
                        const Camera& camera, std::vector<Batch>& batches);
    void UploadInstances();
    void BindInstances(std::uint32_t firstInstance);
    // Without textures: the shadow pass, shapes only (its program already in use).
    void DrawBatches(std::span<const Batch> batches, Textures* textures);
    void DrawOutlines(const std::vector<Batch>& batches);
    void DrawShapes(const Batch& b, const GpuMesh* gpu);

    // The parts of the lit program a draw needs; each set is a program of its own.
    enum LitFeature : unsigned { kShadows = 1, kGloss = 2, kTextured = 4, kUnlit = 8, kOutline = 16, kFlat = 32 };
    static constexpr unsigned kLitVariants = 64;
    // The program for these features, built on first use and in use after the call, with this
    // camera's uniforms set on it; null (logged once) when it does not build.
    Program* UseLit(unsigned features);
    bool BuildLit(unsigned features, std::string& error);
    // What every lit program needs to know about the camera being drawn.
    struct LitCamera {
        std::uint64_t stamp = 0;  // which camera draw these are for
        glm::mat4 viewProj{1.0f}, lightViewProj{1.0f};
        float normalOffset = 0.0f, shadowStrength = 0.0f, shadowSpread = 0.0f, ortho = 0.0f;
        glm::vec3 toSun{0, 1, 0}, sunColor{0.0f}, skyAmbient{0.0f}, groundAmbient{0.0f}, eye{0.0f}, forward{0, 0, 1};
        glm::vec2 shadowTexel{1.0f}, shadowScale{1.0f};
        bool shadows = false;
    };
    // How the lit pass reads this camera's shadow map.
    struct ShadowFrame {
        glm::mat4 lightViewProj{1.0f};  // world to the map's -1..1
        float texelWorld = 0.0f;        // a texel's width in the world
        glm::vec2 scale{1.0f};          // the map's part of the texture
        glm::vec2 texel{1.0f};          // a texel in texture coordinates
        float spreadScale = 1.0f;       // texels of the largest map to this map's
    };
    // Renders the shadow map for what this camera draws; false when shadows are off or
    // nothing it draws takes them.
    bool RenderShadows(const RenderScene& scene, const CameraDrawList& list, const Camera& camera, glm::ivec2 viewSize,
                       ShadowFrame& out);

    // Kept from frame to frame so that drawing allocates nothing once they are big enough.
    std::vector<std::uint32_t> casters_;
    std::vector<Batch> shadowBatches_, opaque_, transparent_;
    std::vector<glm::vec2> depthRanges_;  // MoveBehindLast's, kept for their storage
    CameraDrawList drawList_;

    struct LitVariant {
        std::unique_ptr<Program> program;
        std::uint64_t stamp = 0;  // the camera draw its camera uniforms were set for
        bool failed = false;
    };
    std::array<LitVariant, kLitVariants> lit_;
    LitCamera camera_;
    Program* inUse_ = nullptr;
    Program depth_;
    GLuint instanceBuffer_ = 0;
    GLsizeiptr instanceBytes_ = 0;    // the instance buffer's storage
    GLsizeiptr instanceBytesUp_ = 0;  // of this camera's instances, how many are uploaded
    std::vector<float> instanceData_;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    GLuint shadowFramebuffer_ = 0, shadowTexture_ = 0;
    glm::ivec2 shadowTextureSize_{0};
};

}  // namespace tw::gl
