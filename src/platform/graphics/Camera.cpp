/*
 * Converts between world, screen pixels and rays for a camera, and finds the cameras that draw.
 * PixelRect is the base: PixelSize and Aspect are read off it, and the point conversions combine
 * it with ProjectionMatrix and ViewMatrix, so both directions agree on the same rectangle. The
 * overloads without a screen size ask the running app for one and forward to the full versions.
 * AllCameras keeps its sorted list in the app's state, and main picks from that list.
 */
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/App.h"

namespace tw {

glm::ivec2 Camera::PixelSize(glm::ivec2 screenSize) const {
    const glm::ivec4 r = PixelRect(screenSize);
    return {r.z, r.w};
}

glm::ivec4 Camera::PixelRect(glm::ivec2 screenSize) const {
    // A render texture is drawn whole: viewport and screen size play no part.
    if (!targetTexture.empty()) return {0, 0, std::max(1, targetWidth), std::max(1, targetHeight)};
    const glm::vec2 lo = glm::clamp(viewportPosition, glm::vec2(0.0f), glm::vec2(1.0f));
    const glm::vec2 hi = glm::clamp(viewportPosition + viewportSize, glm::vec2(0.0f), glm::vec2(1.0f));
    const glm::vec2 size(screenSize);
    // Edges are rounded, not sizes, so neighbouring viewports share a border. On a screen 5 pixels
    // wide, two halves give 0..3 and 3..5, while rounding each width would give 3 + 3 = 6.
    const int x0 = static_cast<int>(std::lround(lo.x * size.x));
    const int y0 = static_cast<int>(std::lround(lo.y * size.y));
    const int x1 = static_cast<int>(std::lround(hi.x * size.x));
    const int y1 = static_cast<int>(std::lround(hi.y * size.y));
    // At least one pixel each way, because Aspect and ScreenPointToRay divide by these sizes.
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

float Camera::Aspect(glm::ivec2 screenSize) const {
    const glm::ivec2 s = PixelSize(screenSize);
    return static_cast<float>(s.x) / static_cast<float>(s.y);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Rigid part only: a scaled parent must not stretch the picture.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The camera looks along +z; GL's eye space looks along -z, so flip z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float n = std::max(nearClipPlane, 1e-4f);
    // A far plane at or before the near one is moved just past it, since both projections divide
    // by f - n.
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // Half extents: size 5 at aspect 1.5 shows 15 by 10 world units.
        const float h = orthographicSize;
        const float w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    // At 0 or 180 degrees the tangent of the half angle is zero or unbounded and the matrix would
    // be useless.
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screenSize) const {
    const glm::ivec4 rect = PixelRect(screenSize);
    const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(Aspect(screenSize)) * eye;
    // In perspective, w is the distance in front of the camera, so it reaches zero in the camera's
    // own plane. Behind the camera it is negative and mirrors x and y, so callers should check the
    // returned z before using them.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {rect.x + (ndc.x + 1.0f) * 0.5f * static_cast<float>(rect.z),
            rect.y + (ndc.y + 1.0f) * 0.5f * static_cast<float>(rect.w), -eye.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, glm::ivec2 screenSize) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen), screenSize);
    // The ray's direction has length 1 along forward for orthographic cameras; for
    // perspective ones, scale so that the point lies screen.z in front along forward.
    const glm::vec3 forward = transform().forward();
    // An orthographic ray starts on the near plane, so that distance is already covered: with near
    // 0.3 and z 5 the point moves 4.7 further.
    if (orthographic) return ray.origin + forward * (screen.z - nearClipPlane);
    // The cosine of the angle between ray and forward. At 60 degrees it is 0.5, so reaching depth
    // 5 takes 10 units along the ray.
    const float along = glm::dot(ray.direction, forward);
    return transform().position() + ray.direction * (screen.z / std::max(along, 1e-6f));
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::ivec2 screenSize) const {
    const glm::ivec4 rect = PixelRect(screenSize);
    // Undoes the pixel mapping of WorldToScreenPoint: the rectangle's edges become -1 and 1.
    // Points outside it are not clamped and give rays outside the picture.
    const glm::vec2 ndc((screen.x - static_cast<float>(rect.x)) / static_cast<float>(rect.z) * 2.0f - 1.0f,
                        (screen.y - static_cast<float>(rect.y)) / static_cast<float>(rect.w) * 2.0f - 1.0f);
    const glm::mat4 inv = glm::inverse(ProjectionMatrix(Aspect(screenSize)) * ViewMatrix());
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves its own w in each point; subtracting before this division
    // would give a wrong direction.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::ivec2 Camera::ScreenOfApp() const {
    App* app = App::TryCurrent();
    // Without an app a fixed size keeps the short overloads usable.
    if (!app) return {790, 1136};
    return {app->input().screenWidth(), app->input().screenHeight()};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const { return WorldToScreenPoint(world, ScreenOfApp()); }
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const { return ScreenToWorldPoint(screen, ScreenOfApp()); }
Ray Camera::ScreenPointToRay(glm::vec2 screen) const { return ScreenPointToRay(screen, ScreenOfApp()); }

namespace {

// The list is built in next, while drawn is the one callers hold a reference to.
struct CameraOrder {
    std::vector<Camera*> drawn, next;
};

}  // namespace

const std::vector<Camera*>& Camera::AllCameras() {
    static const std::vector<Camera*> none;
    App* app = App::TryCurrent();
    if (!app) return none;
    CameraOrder& order = app->State<CameraOrder>();
    order.next.clear();
    for (Camera* c : app->ObjectsOfType<Camera>())
        if (c->enabled()) order.next.push_back(c);
    // A stable insertion sort: few cameras, and no buffer to allocate as std::stable_sort would.
    for (std::size_t i = 1; i < order.next.size(); ++i)
        for (std::size_t j = i; j > 0 && order.next[j]->depth < order.next[j - 1]->depth; --j)
            std::swap(order.next[j], order.next[j - 1]);
    // Untouched while the answer stays the same, so a walk over it may ask again.
    if (order.next != order.drawn) order.drawn = order.next;
    return order.drawn;
}

// Walks in drawing order, so the lowest depth wins among several tagged cameras. Null when every
// active camera draws to a texture and none is tagged.
Camera* Camera::main() {
    const std::vector<Camera*>& cameras = AllCameras();
    for (Camera* c : cameras)
        if (c->gameObject().tag == "MainCamera") return c;
    for (Camera* c : cameras)
        if (c->targetTexture.empty()) return c;
    return nullptr;
}

void Camera::VisitFields(FieldVisitor& v) {
    // Same order as the enumerators of CameraClearFlags; keep the two in step.
    static const std::vector<std::string_view> clearNames{"solidColor", "depthOnly", "nothing"};
    v.Field("orthographic", orthographic);
    v.Field("orthographicSize", orthographicSize);
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("backgroundColor", backgroundColor);
    v.Enum("clearFlags", clearFlags, clearNames);
    v.Field("viewportPosition", viewportPosition);
    v.Field("viewportSize", viewportSize);
    v.Field("depth", depth);
    v.Field("cullingMask", cullingMask);
    v.Field("targetTexture", targetTexture);
    v.Field("targetWidth", targetWidth);
    v.Field("targetHeight", targetHeight);
}

}  // namespace tw
