/*
 * Turns the app's active objects into a flat list of draw items, then picks and orders them for
 * each camera. CollectRenderScene makes items for mesh renderers and mesh particles but only notes
 * quad effects, whose geometry depends on the camera; AppendQuadParticles makes those.
 * BuildCameraDrawList sees just the items it is given, so quads must be appended before it runs.
 * Its lists hold indices into that vector, which must keep its order while they are in use.
 */
#include "platform/graphics/RenderScene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/App.h"
#include "platform/graphics/MeshRenderer.h"

namespace tw {

// The bits of i choose the corner: 5 means hi.x, lo.y, hi.z. All eight are needed because a
// rotation can make any of them the extreme one; a box from -0.5 to 0.5 turned 45 degrees about y
// reaches about 0.707 in x and z.
void TransformBounds(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi, glm::vec3& outLo, glm::vec3& outHi) {
    outLo = glm::vec3(INFINITY);
    outHi = glm::vec3(-INFINITY);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 w = glm::vec3(model * glm::vec4(corner, 1.0f));
        outLo = glm::min(outLo, w);
        outHi = glm::max(outHi, w);
    }
}

namespace {

// Both mesh and material must be non-null, as they are read here. The world box is worked out now
// because culling and depth sorting rely on it.
RenderItem MakeItem(const MeshPtr& mesh, std::uint32_t submesh, const MaterialPtr& material, const glm::mat4& model) {
    RenderItem item;
    item.mesh = mesh;
    item.submesh = submesh;
    item.material = material;
    item.model = model;
    item.transparent = material->transparent;
    item.unlit = material->unlit;
    TransformBounds(model, mesh->boundsMin, mesh->boundsMax, item.boundsMin, item.boundsMax);
    return item;
}

void AddRenderer(const MeshRenderer& r, std::vector<RenderItem>& items) {
    const MeshPtr mesh = r.GetMesh();
    if (!mesh || mesh->indices.empty()) return;
    const glm::mat4 model = r.transform().LocalToWorld();
    const std::size_t submeshes = mesh->SubmeshCount();
    for (std::size_t s = 0; s < submeshes; ++s) {
        RenderItem item = MakeItem(mesh, static_cast<std::uint32_t>(s), r.GetSharedMaterial(s), model);
        item.tint = r.color;
        item.emission = r.emission;
        item.castShadows = r.castShadows;
        item.receiveShadows = r.receiveShadows;
        item.layer = r.layer;
        // A renderer tinted see-through (a ghost) blends like a see-through material.
        item.transparent = item.transparent || item.tint.a < 1.0f;
        items.push_back(std::move(item));
    }
}

void AddMeshParticles(const ParticleSystem& effect, const MeshPtr& mesh, std::vector<RenderItem>& items) {
    const MaterialPtr material = effect.GetSharedMaterial();
    for (const Particle& p : effect.particles()) {
        // Read from the inside out, a vertex is scaled, spun about the particle's axis, then moved
        // into place, so the spin does not swing it round the world's origin.
        const glm::mat4 model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), effect.WorldPosition(p)),
                                                       glm::radians(p.rotation), p.axis),
                                           glm::vec3(effect.SizeOf(p)));
        RenderItem item = MakeItem(mesh, 0, material, model);
        item.tint = effect.ColorOf(p);
        item.castShadows = effect.castShadows;
        item.layer = effect.layer;
        // Fading needs blending even when the shared material is opaque.
        item.transparent = item.transparent || item.tint.a < 1.0f;
        items.push_back(std::move(item));
    }
}

}  // namespace

RenderScene CollectRenderScene(App& app) {
    RenderScene scene;
    CollectRenderScene(app, scene);
    return scene;
}

// Clearing keeps the vectors' capacity from frame to frame. The scene holds plain pointers to
// cameras, sun and effects, so it must not be used after those are destroyed.
void CollectRenderScene(App& app, RenderScene& scene) {
    scene.items.clear();
    scene.quadEffects.clear();
    scene.cameras = Camera::AllCameras();
    scene.sun = Light::Sun();
    for (GameObject* o : app.LiveObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->IsAlive() || !c->enabled()) continue;
            if (const auto* r = ComponentAs<MeshRenderer>(c.get())) {
                AddRenderer(*r, scene.items);
            } else if (const auto* e = ComponentAs<ParticleSystem>(c.get())) {
                if (e->particles().empty()) continue;
                // Mesh particles look the same to all cameras and become items at once. A null
                // mesh means quads, which wait for a camera's rotation.
                if (const MeshPtr mesh = e->GetMesh()) AddMeshParticles(*e, mesh, scene.items);
                else scene.quadEffects.push_back(e);
            }
        }
    }
}

void AppendQuadParticles(const ParticleSystem& effect, const Camera& camera, std::vector<RenderItem>& items) {
    const MeshPtr quad = QuadMesh();
    const MaterialPtr material = effect.GetSharedMaterial();
    const glm::mat4 facing = glm::mat4_cast(camera.transform().rotation());
    for (const Particle& p : effect.particles()) {
        const float size = effect.SizeOf(p);
        // A vertex is scaled, spun in the quad's own plane, turned to the camera, then moved, so
        // the spin stays in the picture's plane.
        const glm::mat4 model = glm::scale(
            glm::rotate(glm::translate(glm::mat4(1.0f), effect.WorldPosition(p)) * facing, glm::radians(p.rotation), glm::vec3(0, 0, 1)),
            glm::vec3(size));
        RenderItem item = MakeItem(quad, 0, material, model);
        item.tint = effect.ColorOf(p);
        item.castShadows = false;
        item.receiveShadows = false;
        // These override what MakeItem took from the material, so quads blend and stay unlit even
        // with an opaque, lit one.
        item.transparent = true;
        item.unlit = true;
        item.twoSided = true;
        item.layer = effect.layer;
        items.push_back(std::move(item));
    }
}

namespace {

// False when the box lies wholly outside one side of the camera's view volume.
bool InView(const RenderItem& item, const glm::mat4& viewProj) {
    // Counts, for each side, the corners beyond it. A box is dropped only when all eight lie
    // beyond the same side; one that surrounds the whole view has corners out on different sides
    // and is kept. Comparing with w instead of dividing by it also copes with corners where w is
    // zero.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? item.boundsMax.x : item.boundsMin.x, (i & 2) ? item.boundsMax.y : item.boundsMin.y,
                          (i & 4) ? item.boundsMax.z : item.boundsMin.z);
        const glm::vec4 p = viewProj * glm::vec4(c, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

}  // namespace

CameraDrawList BuildCameraDrawList(const std::vector<RenderItem>& items, const Camera& camera, glm::ivec2 screenSize) {
    CameraDrawList list;
    BuildCameraDrawList(items, camera, screenSize, list);
    return list;
}

void BuildCameraDrawList(const std::vector<RenderItem>& items, const Camera& camera, glm::ivec2 screenSize,
                         CameraDrawList& list) {
    list.opaque.clear();
    list.transparent.clear();
    const glm::mat4 viewProj = camera.ProjectionMatrix(camera.Aspect(screenSize)) * camera.ViewMatrix();
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const RenderItem& item = items[i];
        if (!camera.SeesLayer(item.layer) || !InView(item, viewProj)) continue;
        (item.transparent ? list.transparent : list.opaque).push_back(i);
    }
    // Ties keep the scene's order (sorts with no scratch buffer, unlike stable ones).
    list.opaqueKeys.clear();
    for (std::uint32_t i : list.opaque)
        list.opaqueKeys.push_back({items[i].mesh->id(), items[i].submesh, i,
                                   items[i].material.get()});
    std::sort(list.opaqueKeys.begin(), list.opaqueKeys.end(), [](const OpaqueSortKey& x, const OpaqueSortKey& y) {
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.submesh != y.submesh) return x.submesh < y.submesh;
        // std::less orders unrelated pointers consistently, which a bare < does not promise. The
        // order itself means nothing; it only brings equal materials together.
        if (x.material != y.material) return std::less<const void*>()(x.material, y.material);
        return x.index < y.index;
    });
    for (std::size_t k = 0; k < list.opaqueKeys.size(); ++k) list.opaque[k] = list.opaqueKeys[k].index;
    // Indexed by item, not by place in the transparent list, so it needs one entry for each item.
    list.depth.assign(items.size(), 0.0f);
    // Distance along the view axis: from an eye at the origin looking down -z, a centre at (3, 0,
    // -4) has depth 4, not 5.
    for (std::uint32_t i : list.transparent) list.depth[i] = glm::dot(items[i].Center() - eye, forward);
    std::sort(list.transparent.begin(), list.transparent.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Farther items come first so that nearer ones blend over them. Equal depths fall back to
        // the index, or their order could change between frames.
        if (list.depth[a] != list.depth[b]) return list.depth[a] > list.depth[b];
        return a < b;
    });
}

}  // namespace tw
