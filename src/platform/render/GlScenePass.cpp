#include "platform/render/GlScenePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/DevLog.h"
#include "platform/scene/Transform.h"

namespace tw::gl {

namespace {

// Vertex layout: position, normal, colour, uv.
constexpr GLsizei kVertexFloats = 12;
// Instance layout: model matrix (4 columns), tint, glow (rgb) with "takes shadows" in alpha.
constexpr GLsizei kInstanceFloats = 24;
constexpr GLuint kFirstInstanceAttribute = 4;

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iGlow;

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uMaterialColor;
uniform float uUseVertexColors;
uniform float uNormalOffset;
uniform float uExpand;         // the outline pass pushes the surface out along its normals

#ifdef FLAT
// A face of one normal and one colour has one light: worked out at its corners, it is the
// same as worked out at every pixel, which is left only the shadow.
uniform vec3 uToSun;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uMaterialGlow;
uniform float uGloss;
uniform vec3 uForward;
flat out vec4 vAlbedo;
flat out vec3 vFaceGlow;
flat out vec4 vLight;          // ambient (rgb) and diffuse (a)
flat out float vHighlight;
#else
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vGlow;
out vec3 vWorld;
#endif
out vec4 vShadowPos;
out float vReceive;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(model) * aNormal);
    world.xyz += n * uExpand;
    vec4 color = mix(vec4(1.0), aColor, uUseVertexColors) * iTint * uMaterialColor;
#ifdef FLAT
    vAlbedo = color;
    vFaceGlow = iGlow.rgb + uMaterialGlow;
    vec3 face = normalize(n);
    vLight = vec4(mix(uGroundAmbient, uSkyAmbient, face.y * 0.5 + 0.5), max(dot(face, uToSun), 0.0));
    // Only for a camera without perspective, whose view direction is the same everywhere.
    vHighlight = uGloss > 0.0 ? pow(max(dot(face, normalize(uToSun - uForward)), 0.0), mix(8.0, 96.0, uGloss)) * uGloss : 0.0;
#else
    vNormal = n;
    vColor = color;
    vUv = aUv;
    vGlow = iGlow.rgb;
    vWorld = world.xyz;
#endif
    vReceive = iGlow.a;
    vShadowPos = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// One source, compiled once for each set of the features below that a draw needs: a software
// rasteriser runs both sides of every branch for every pixel, so a test on a uniform would
// still pay for the shadow taps, the texture fetch and the highlight where none shows.
const char* const kLitFragment = R"(
#ifdef FLAT
flat in vec4 vAlbedo;
flat in vec3 vFaceGlow;
flat in vec4 vLight;
flat in float vHighlight;
#else
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vGlow;
in vec3 vWorld;
#endif
in vec4 vShadowPos;
in float vReceive;

uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowSpread;   // texels between filter taps
uniform vec2 uShadowTexel;
uniform vec2 uShadowScale;     // the part of the map texture this frame's map fills
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uMaterialGlow;
uniform float uGloss;
uniform float uOrtho;
uniform vec3 uEye;
uniform vec3 uForward;
uniform vec4 uOutline;         // the outline pass: one flat colour

layout(location = 0) out vec4 fragColor;

#ifdef SHADOWS
// 2 x 2 taps of the hardware-filtered comparison, spread over the width of the soft edge:
// the blocks' flat faces show no steps that more taps would smooth, and each tap costs a
// software renderer dearly.
float SunVisibility(vec4 shadowPos) {
    vec3 p = shadowPos.xyz / shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 at = p.xy * uShadowScale;
    vec2 step = uShadowSpread * uShadowTexel;
    float sum = texture(uShadowMap, vec3(at + vec2(-step.x, -step.y), p.z));
    sum += texture(uShadowMap, vec3(at + vec2(step.x, -step.y), p.z));
    sum += texture(uShadowMap, vec3(at + vec2(-step.x, step.y), p.z));
    sum += texture(uShadowMap, vec3(at + vec2(step.x, step.y), p.z));
    return sum * 0.25;
}
#endif

void main() {
#if defined(OUTLINE)
    fragColor = vec4(uOutline.rgb, 1.0);
#else
#if defined(FLAT)
    vec4 albedo = vAlbedo;
    vec3 glow = vFaceGlow;
#elif defined(TEXTURED)
    vec4 albedo = vColor * texture(uTexture, vUv);
    vec3 glow = vGlow + uMaterialGlow;
#else
    vec4 albedo = vColor;
    vec3 glow = vGlow + uMaterialGlow;
#endif
#ifdef UNLIT
    fragColor = vec4(albedo.rgb + glow, albedo.a);
#else
#ifdef FLAT
    vec3 ambient = vLight.rgb;
    float diffuse = vLight.a;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, uToSun), 0.0);
#endif
#ifdef SHADOWS
    float visibility = 1.0;
    if (vReceive > 0.5 && diffuse > 0.0) visibility = SunVisibility(vShadowPos);
    float sun = diffuse * mix(1.0, visibility, uShadowStrength);
#else
    float sun = diffuse;
#endif
#if defined(FLAT)
    // A face without gloss has no highlight (zero): one program serves both.
    vec3 color = albedo.rgb * (ambient + uSunColor * sun) + uSunColor * vHighlight * sun + glow;
#elif defined(GLOSS)
    vec3 toEye = uOrtho > 0.5 ? -uForward : normalize(uEye - vWorld);
    vec3 halfway = normalize(uToSun + toEye);
    float highlight = pow(max(dot(n, halfway), 0.0), mix(8.0, 96.0, uGloss)) * uGloss;
    vec3 color = albedo.rgb * (ambient + uSunColor * sun) + uSunColor * highlight * sun + glow;
#else
    vec3 color = albedo.rgb * (ambient + uSunColor * sun) + glow;
#endif
    fragColor = vec4(color, albedo.a);
#endif
#endif
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

const char* const kDepthFragment = R"(
void main() {}
)";

// Things that take shadows and things that do not draw apart, so that only the first pay for
// the shadow taps.
bool SameBatch(const RenderItem& a, const RenderItem& b) {
    return a.mesh == b.mesh && a.submesh == b.submesh && a.material == b.material && a.unlit == b.unlit &&
           a.twoSided == b.twoSided && a.transparent == b.transparent && a.receiveShadows == b.receiveShadows;
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Whether every triangle's corners share one normal and one colour, as the faces of a voxel
// model do.
bool FlatFaces(const Mesh& mesh) {
    const std::vector<std::uint32_t>& index = mesh.indices;
    if (mesh.normals.size() != mesh.positions.size()) return false;
    const bool coloured = mesh.colors.size() == mesh.positions.size();
    for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
        const std::uint32_t a = index[t], b = index[t + 1], c = index[t + 2];
        if (a >= mesh.normals.size() || b >= mesh.normals.size() || c >= mesh.normals.size()) return false;
        if (mesh.normals[a] != mesh.normals[b] || mesh.normals[a] != mesh.normals[c]) return false;
        if (coloured && (!(mesh.colors[a] == mesh.colors[b]) || !(mesh.colors[a] == mesh.colors[c]))) return false;
    }
    return true;
}

// The shadow map's side: about one texel per screen pixel over the shadowed sphere, in a few
// steps (a zoom does not remake the map every frame), at most `largest`. Finer texels than the
// screen's pixels would only be filled, cleared and filtered for nothing.
int ShadowMapSizeFor(const Camera& camera, glm::ivec2 viewSize, float depth, float radius, int largest) {
    const float halfHeight = camera.orthographic ? camera.orthographicSize
                                                 : depth * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float pixelWorld = 2.0f * std::max(halfHeight, 1e-3f) / static_cast<float>(std::max(1, viewSize.y));
    const float wanted = 2.0f * radius / pixelWorld;
    for (const int size : {256, 512, 768, 1024, 1536})
        if (size >= largest || static_cast<float>(size) >= wanted) return std::min(size, largest);
    return largest;
}

}  // namespace

ScenePass::~ScenePass() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

bool ScenePass::Init(std::string& error) {
    // A variant every run draws with shows at once whether the shaders build on this driver;
    // the others are built when first drawn (a compiled program is most of a megabyte in a
    // software driver, so one nothing draws with is not made).
    if (!BuildLit(kShadows | kGloss, error)) return false;
    if (!depth_.Build("shadow", kDepthVertex, kDepthFragment, error)) return false;
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

ScenePass::GpuMesh* ScenePass::Upload(const MeshPtr& mesh) {
    GpuMesh& gpu = meshes_[mesh->id()];
    if (gpu.vao && gpu.revision == mesh->revision() && !gpu.source.expired()) return &gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    gpu.source = mesh;
    gpu.revision = mesh->revision();
    gpu.flat = FlatFaces(*mesh);

    std::vector<float> vertices;
    vertices.reserve(mesh->positions.size() * kVertexFloats);
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3 p = mesh->positions[i];
        const glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
        const glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    const GLint sizes[4] = {3, 3, 4, 2};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + a);
        glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
    }
    glBindVertexArray(0);
    return &gpu;
}

void ScenePass::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void ScenePass::MakeBatches(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order,
                            std::vector<Batch>& batches) {
    batches.clear();
    for (std::uint32_t index : order) {
        const RenderItem& item = items[index];
        if (batches.empty() || !SameBatch(*batches.back().item, item)) {
            Batch b;
            b.first = static_cast<std::uint32_t>(instanceData_.size() / kInstanceFloats);
            b.item = &item;
            batches.push_back(b);
        }
        ++batches.back().count;
        const float* m = &item.model[0][0];
        instanceData_.insert(instanceData_.end(), m, m + 16);
        instanceData_.insert(instanceData_.end(), {item.tint.r, item.tint.g, item.tint.b, item.tint.a});
        instanceData_.insert(instanceData_.end(),
                             {item.emission.r, item.emission.g, item.emission.b, item.receiveShadows ? 1.0f : 0.0f});
    }
}

std::size_t BehindTheRest(std::span<const glm::vec2> ranges) {
    if (ranges.size() < 2) return kNoBatch;
    std::size_t behind = 0, farthestAt = 0;
    float secondFarthest = std::numeric_limits<float>::lowest();
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].x > ranges[behind].x) behind = i;
        if (ranges[i].y > ranges[farthestAt].y) {
            secondFarthest = ranges[farthestAt].y;
            farthestAt = i;
        } else {
            secondFarthest = std::max(secondFarthest, ranges[i].y);
        }
    }
    const float othersFarthest = farthestAt == behind ? secondFarthest : ranges[farthestAt].y;
    return ranges[behind].x > othersFarthest ? behind : kNoBatch;
}

void ScenePass::MoveBehindLast(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order,
                               const Camera& camera, std::vector<Batch>& batches) {
    // A batch that lies wholly behind the rest (a wide backdrop under the path) is drawn last:
    // the depth test then turns away its hidden pixels before they are shaded, which a
    // software rasteriser pays for per pixel. Only that one moves: surfaces that meet at equal
    // depths show the one drawn last, and that must not change with the view.
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    std::vector<glm::vec2>& ranges = depthRanges_;
    ranges.clear();
    std::size_t at = 0;
    for (const Batch& b : batches) {
        glm::vec2 range(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
        for (std::uint32_t k = 0; k < b.count; ++k, ++at) {
            const float depth = glm::dot(items[order[at]].Center() - eye, forward);
            range = {std::min(range.x, depth), std::max(range.y, depth)};
        }
        ranges.push_back(range);
    }
    const std::size_t behind = BehindTheRest(ranges);
    if (behind == kNoBatch) return;
    const auto from = batches.begin() + static_cast<std::ptrdiff_t>(behind);
    std::rotate(from, from + 1, batches.end());
}

void ScenePass::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The storage is kept from frame to frame and made anew only when the instances outgrow
    // it: a driver makes new storage for every orphaning, where a write into the old one
    // costs a software renderer nothing (it has read the last draws' instances already).
    // Only the instances added since the last upload of this camera go up, unless it is new.
    const auto bytes = static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float));
    if (bytes > instanceBytes_) {
        instanceBytes_ = std::max<GLsizeiptr>(bytes, instanceBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, instanceBytes_, nullptr, GL_STREAM_DRAW);
        instanceBytesUp_ = 0;
    }
    const GLsizeiptr from = std::min(instanceBytesUp_, bytes);
    if (bytes > from)
        glBufferSubData(GL_ARRAY_BUFFER, from, bytes - from, reinterpret_cast<const unsigned char*>(instanceData_.data()) + from);
    instanceBytesUp_ = bytes;
}

void ScenePass::BindInstances(std::uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const std::size_t base = static_cast<std::size_t>(firstInstance) * static_cast<std::size_t>(stride);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
}

void ScenePass::DrawShapes(const Batch& b, const GpuMesh* gpu) {
    const RenderItem& item = *b.item;
    const Submesh sub = item.mesh->GetSubmesh(item.submesh);
    if (sub.indexCount == 0) return;
    glBindVertexArray(gpu->vao);
    BindInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::size_t>(sub.firstIndex) * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(b.count));
    ++lastDrawCalls;
}

void ScenePass::DrawBatches(std::span<const Batch> batches, Textures* textures) {
    for (const Batch& b : batches) {
        const RenderItem& item = *b.item;
        const GpuMesh* gpu = Upload(item.mesh);
        if (textures) {
            const Material& m = *item.material;
            const GLuint texture = m.texture.empty() ? 0 : textures->Load(m.texture);
            unsigned features = texture ? kTextured : 0u;
            if (item.unlit) {
                features |= kUnlit;
            } else {
                if (camera_.shadows && item.receiveShadows) features |= kShadows;
                if (m.glossiness > 0.0f) features |= kGloss;
            }
            // The highlight of a flat face is one colour only where the view has no perspective;
            // a two-sided face's light depends on the side seen. Its light comes with or
            // without gloss from one program, and an unlit face has no light to work out.
            if (gpu->flat && !texture && !item.twoSided && !item.unlit && (!(features & kGloss) || camera_.ortho > 0.5f))
                features = (features & ~kGloss) | kFlat;
            if (!variants) features = (camera_.shadows ? kShadows : 0u) | kGloss | kTextured | (item.unlit ? kUnlit : 0u);
            Program* lit = UseLit(features);
            if (!lit) continue;
            lit->Set("uMaterialColor", m.color);
            lit->Set("uUseVertexColors", m.useVertexColors ? 1.0f : 0.0f);
            lit->Set("uMaterialGlow", Rgb(m.emissive));
            lit->Set("uGloss", std::clamp(m.glossiness, 0.0f, 1.0f));
            if (texture || !variants) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, texture ? texture : textures->White());
            }
        }
        if (item.twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        DrawShapes(b, gpu);
    }
    glBindVertexArray(0);
}

// Outlined materials again, pushed out along their normals with only their back faces drawn:
// what shows of them is a band round the figure's silhouette.
void ScenePass::DrawOutlines(const std::vector<Batch>& batches) {
    bool any = false;
    for (const Batch& b : batches) {
        const Material* m = b.item->material.get();
        if (!m || m->outline.a <= 0.0f || m->outlineWidth <= 0.0f) continue;
        Program* outline = UseLit(kOutline);
        if (!outline) break;
        if (!any) glCullFace(GL_FRONT);
        any = true;
        outline->Set("uMaterialColor", m->color);
        outline->Set("uUseVertexColors", m->useVertexColors ? 1.0f : 0.0f);
        outline->Set("uOutline", m->outline);
        outline->Set("uExpand", m->outlineWidth);
        if (b.item->twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        DrawShapes(b, Upload(b.item->mesh));
    }
    glBindVertexArray(0);
    if (any) glCullFace(GL_BACK);
}

bool ScenePass::BuildLit(unsigned features, std::string& error) {
    LitVariant& v = lit_[features];
    if (v.program) return true;
    std::string defines;
    for (const auto& [bit, name] : {std::pair{kShadows, "SHADOWS"}, {kGloss, "GLOSS"}, {kTextured, "TEXTURED"},
                                    {kUnlit, "UNLIT"}, {kOutline, "OUTLINE"}, {kFlat, "FLAT"}})
        if (features & bit) defines += std::string("#define ") + name + "\n";
    auto program = std::make_unique<Program>();
    if (!program->Build("scene", defines + kLitVertex, defines + kLitFragment, error)) return false;
    program->Use();
    program->Set("uTexture", 0);
    program->Set("uShadowMap", 1);
    inUse_ = nullptr;
    v.program = std::move(program);
    return true;
}

Program* ScenePass::UseLit(unsigned features) {
    LitVariant& v = lit_[features];
    if (!v.program && !v.failed) {
        std::string error;
        v.failed = !BuildLit(features, error);
        if (v.failed) Log(error);
    }
    if (!v.program) return nullptr;
    Program& p = *v.program;
    if (inUse_ != &p) {
        p.Use();
        inUse_ = &p;
    }
    if (v.stamp != camera_.stamp) {
        v.stamp = camera_.stamp;
        const LitCamera& c = camera_;
        p.Set("uViewProj", c.viewProj);
        p.Set("uLightViewProj", c.lightViewProj);
        p.Set("uNormalOffset", c.normalOffset);
        p.Set("uOrtho", c.ortho);
        p.Set("uEye", c.eye);
        p.Set("uForward", c.forward);
        p.Set("uToSun", c.toSun);
        p.Set("uSunColor", c.sunColor);
        p.Set("uSkyAmbient", c.skyAmbient);
        p.Set("uGroundAmbient", c.groundAmbient);
        p.Set("uShadowStrength", c.shadowStrength);
        p.Set("uShadowSpread", c.shadowSpread);
        p.Set("uShadowTexel", c.shadowTexel);
        p.Set("uShadowScale", c.shadowScale);
    }
    return &p;
}

namespace {

// The light-space box of a world box, seen by a light whose view has no translation.
void LightBox(const glm::mat3& toLight, const RenderItem& item, glm::vec2& lo, glm::vec2& hi) {
    const glm::vec3 centre = toLight * item.Center();
    const glm::vec3 half = (item.boundsMax - item.boundsMin) * 0.5f;
    glm::vec3 reach(0.0f);
    for (int col = 0; col < 3; ++col) reach += glm::abs(toLight[col]) * half[col];
    lo = glm::min(lo, glm::vec2(centre) - glm::vec2(reach));
    hi = glm::max(hi, glm::vec2(centre) + glm::vec2(reach));
}

int RoundUp(int value, int step) { return (value + step - 1) / step * step; }

}  // namespace

bool ScenePass::RenderShadows(const RenderScene& scene, const CameraDrawList& list, const Camera& camera,
                              glm::ivec2 viewSize, ShadowFrame& out) {
    const Light* sun = scene.sun;
    if (!sun || !sun->shadows || sun->shadowStrength <= 0.0f) return false;
    // The part of the camera's view that gets shadows: its view box (or frustum) from the near
    // plane out to the shadow distance, held in a sphere so the texel size never changes as
    // the camera turns, and its centre snapped to whole texels so edges do not crawl.
    const Transform& t = camera.transform();
    const glm::vec3 eye = t.position();
    const glm::vec3 forward = t.forward();
    const glm::vec3 up = t.rotation() * glm::vec3(0, 1, 0);
    const glm::vec3 right = t.rotation() * glm::vec3(1, 0, 0);
    const float nearD = camera.nearClipPlane;
    const float farD = std::min(camera.farClipPlane, nearD + std::max(1.0f, sun->shadowDistance));
    const float aspect = static_cast<float>(viewSize.x) / static_cast<float>(std::max(1, viewSize.y));
    auto halfExtent = [&](float d) {
        const float h = camera.orthographic ? camera.orthographicSize : d * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        return glm::vec2(h * aspect, h);
    };
    const float midD = (nearD + farD) * 0.5f;
    const glm::vec3 centre = eye + forward * midD;
    float radius = 0.0f;
    for (const float d : {nearD, farD}) {
        const glm::vec2 e = halfExtent(d);
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2) {
                const glm::vec3 corner = eye + forward * d + right * (e.x * static_cast<float>(sx)) + up * (e.y * static_cast<float>(sy));
                radius = std::max(radius, glm::distance(corner, centre));
            }
    }
    radius = std::ceil(radius);
    const int sphereSize = ShadowMapSizeFor(camera, viewSize, midD, radius, shadowMapSize);

    const glm::vec3 dir = glm::normalize(sun->Direction());
    const glm::vec3 lightUp = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, lightUp);
    const glm::mat3 toLight(lightView);
    // Snap the centre to texels in the light's view.
    const float texel = 2.0f * radius / static_cast<float>(sphereSize);
    glm::vec3 c = toLight * centre;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const glm::vec2 sphereLo(c.x - radius, c.y - radius);

    // Of the sphere's square, the map holds only what the things this camera draws that take
    // shadows cover, in whole texels of the same grid, with room for the filter's taps: the
    // path seen from above fills a small part of it.
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const std::vector<std::uint32_t>* order : {&list.opaque, &list.transparent})
        for (const std::uint32_t i : *order) {
            const RenderItem& item = scene.items[i];
            if (item.receiveShadows && !item.unlit) LightBox(toLight, item, lo, hi);
        }
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return false;  // nothing in view takes shadows
    lo = glm::clamp(lo, sphereLo, sphereLo + 2.0f * radius);
    hi = glm::clamp(hi, sphereLo, sphereLo + 2.0f * radius);
    constexpr int kMargin = 4;
    const glm::ivec2 first = glm::max(glm::ivec2(glm::floor((lo - sphereLo) / texel)) - kMargin, glm::ivec2(0));
    const glm::ivec2 last = glm::min(glm::ivec2(glm::ceil((hi - sphereLo) / texel)) + kMargin, glm::ivec2(sphereSize));
    if (first.x >= last.x || first.y >= last.y) return false;
    const glm::ivec2 size = last - first;
    const glm::vec2 mapLo = sphereLo + glm::vec2(first) * texel;
    const glm::vec2 mapHi = sphereLo + glm::vec2(last) * texel;

    // The texture only grows, in steps, so a moving view does not remake it every frame.
    if (!shadowTexture_ || shadowTextureSize_.x < size.x || shadowTextureSize_.y < size.y) {
        if (!shadowTexture_) {
            glGenTextures(1, &shadowTexture_);
            glGenFramebuffers(1, &shadowFramebuffer_);
        }
        const int largest = std::max(shadowMapSize, std::max(size.x, size.y));
        shadowTextureSize_ = glm::max(shadowTextureSize_, glm::min(glm::ivec2(RoundUp(size.x, 256), RoundUp(size.y, 256)), glm::ivec2(largest)));
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        // Sixteen bits hold the depths of a map fitted this tightly round what the camera sees,
        // in half the memory of twenty-four (which a software renderer keeps in 32).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowTextureSize_.x, shadowTextureSize_.y, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }

    // Depth: everything that casts must lie between the light's near and far planes.
    float nearZ = -c.z - radius, farZ = -c.z + radius;
    std::vector<std::uint32_t>& casters = casters_;
    casters.clear();
    for (std::uint32_t i = 0; i < scene.items.size(); ++i) {
        const RenderItem& item = scene.items[i];
        if (!item.castShadows || item.transparent) continue;
        const glm::vec3 lc = toLight * item.Center();
        const float r = glm::length(item.boundsMax - item.boundsMin) * 0.5f;
        if (lc.x + r < mapLo.x || lc.x - r > mapHi.x || lc.y + r < mapLo.y || lc.y - r > mapHi.y) continue;
        nearZ = std::min(nearZ, -lc.z - r);
        casters.push_back(i);
    }
    const glm::mat4 lightViewProj =
        glm::ortho(mapLo.x, mapHi.x, mapLo.y, mapHi.y, nearZ - 1.0f, farZ + 1.0f) * lightView;
    out.lightViewProj = lightViewProj;
    out.texelWorld = texel;
    out.scale = glm::vec2(size) / glm::vec2(shadowTextureSize_);
    out.texel = 1.0f / glm::vec2(shadowTextureSize_);
    out.spreadScale = static_cast<float>(sphereSize) / static_cast<float>(std::max(1, shadowMapSize));

    // In scene order within a mesh (a sort with no scratch buffer, unlike a stable one).
    std::sort(casters.begin(), casters.end(), [&](std::uint32_t a, std::uint32_t b) {
        const RenderItem& x = scene.items[a];
        const RenderItem& y = scene.items[b];
        if (x.mesh->id() != y.mesh->id()) return x.mesh->id() < y.mesh->id();
        if (x.submesh != y.submesh) return x.submesh < y.submesh;
        return a < b;
    });
    // Only the shape matters here, so group by mesh alone (and by the sides drawn).
    std::vector<Batch>& batches = shadowBatches_;
    batches.clear();
    for (std::uint32_t index : casters) {
        const RenderItem& item = scene.items[index];
        if (batches.empty() || batches.back().item->mesh != item.mesh || batches.back().item->submesh != item.submesh ||
            batches.back().item->twoSided != item.twoSided) {
            Batch b;
            b.first = static_cast<std::uint32_t>(instanceData_.size() / kInstanceFloats);
            b.item = &item;
            batches.push_back(b);
        }
        ++batches.back().count;
        const float* m = &item.model[0][0];
        instanceData_.insert(instanceData_.end(), m, m + 16);
        instanceData_.insert(instanceData_.end(), 8, 0.0f);
    }
    UploadInstances();

    // Only the part of the texture this map uses is cleared and drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The light's view does not mirror: outward faces turn counter-clockwise. A closed shape's
    // faces turned from the sun lie behind its faces turned to it, so they are not drawn.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.Use();
    depth_.Set("uViewProj", lightViewProj);
    DrawBatches(batches, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}
void ScenePass::DrawCamera(RenderScene& scene, const Camera& camera, GLuint framebuffer, glm::ivec4 rect,
                           glm::ivec2 screenSize, Textures& textures) {
    lastDrawCalls = 0;
    // Particle quads turn to face this camera, so they are made for it and dropped after.
    const std::size_t sceneItems = scene.items.size();
    for (const ParticleSystem* effect : scene.quadEffects) AppendQuadParticles(*effect, camera, scene.items);
    const std::vector<RenderItem>* items = &scene.items;
    const glm::ivec2 viewSize(rect.z, rect.w);
    CameraDrawList& list = drawList_;
    BuildCameraDrawList(*items, camera, screenSize, list);

    instanceData_.clear();
    instanceBytesUp_ = 0;
    ShadowFrame shadow;
    const bool shadows = RenderShadows(scene, list, camera, viewSize, shadow);

    std::vector<Batch>& opaque = opaque_;
    std::vector<Batch>& transparent = transparent_;
    MakeBatches(*items, list.opaque, opaque);
    MoveBehindLast(*items, list.opaque, camera, opaque);
    MakeBatches(*items, list.transparent, transparent);
    UploadInstances();

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(rect.x, rect.y, rect.z, rect.w);
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::solidColor) {
        const Color& bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::depthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    LitCamera& c = camera_;
    ++c.stamp;
    inUse_ = nullptr;
    c.viewProj = camera.ProjectionMatrix(static_cast<float>(rect.z) / static_cast<float>(rect.w)) * camera.ViewMatrix();
    c.lightViewProj = shadow.lightViewProj;
    c.normalOffset = shadow.texelWorld * 1.5f;
    c.shadows = shadows;
    c.ortho = camera.orthographic ? 1.0f : 0.0f;
    c.eye = camera.transform().position();
    c.forward = camera.transform().forward();
    if (const Light* sun = scene.sun) {
        c.toSun = -glm::normalize(sun->Direction());
        c.sunColor = Rgb(sun->color) * sun->intensity;
        c.skyAmbient = Rgb(sun->ambientColor);
        c.groundAmbient = Rgb(sun->groundAmbientColor);
        c.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        // The softness is given in texels of the largest map; the same width in the world.
        c.shadowSpread = std::max(0.0f, sun->shadowSoftness) * 0.5f * shadow.spreadScale;
    } else {
        // No sun: an even grey light, so nothing goes black.
        c.toSun = glm::vec3(0, 1, 0);
        c.sunColor = glm::vec3(0.0f);
        c.skyAmbient = glm::vec3(0.85f);
        c.groundAmbient = glm::vec3(0.65f);
        c.shadowStrength = 0.0f;
        c.shadowSpread = 0.0f;
    }
    c.shadowTexel = shadow.texel;
    c.shadowScale = shadow.scale;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
    // Things without a texture of their own read none, but the unit is never left unbound.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.White());

    // The view mirrors z (the camera looks along +z), which turns outward faces clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    DrawBatches(opaque, &textures);
    DrawOutlines(opaque);

    // See-through things: after everything solid, far to near, testing depth but not writing it.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(transparent, &textures);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    scene.items.resize(sceneItems);
}

}  // namespace tw::gl
