#pragma once
// A camera looks along its object's +z with +x to the right of the picture and +y up.
// It draws into the screen (a part of it given by the viewport) or into a named render
// texture. Screen points are pixels with the origin at the bottom left, as the input uses.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace tw {

enum class CameraClearFlags { solidColor, depthOnly, nothing };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public ComponentT<Camera> {
public:
    bool orthographic = true;
    float orthographicSize = 5.0f;    // half the picture's height in world units
    float fieldOfView = 60.0f;        // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::solidColor;
    glm::vec2 viewportPosition{0.0f, 0.0f};  // of the screen, 0..1 from the bottom left
    glm::vec2 viewportSize{1.0f, 1.0f};      // of the screen, 0..1
    float depth = 0.0f;                      // cameras draw in increasing depth
    int cullingMask = -1;                    // bit n: draws renderers of layer n
    std::string targetTexture;               // empty: the screen
    int targetWidth = 1024;                  // size of the render texture
    int targetHeight = 1024;

    // The picture size this camera draws at: its render texture, or its part of the screen.
    glm::ivec2 PixelSize(glm::ivec2 screenSize) const;
    // The rectangle drawn on its target, in pixels: x, y (bottom left), width, height.
    glm::ivec4 PixelRect(glm::ivec2 screenSize) const;
    float Aspect(glm::ivec2 screenSize) const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

    // A world point in pixels of the camera's target (origin bottom left); z is the distance
    // in front of the camera along its forward axis (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screenSize) const;
    // The point at screen.xy, screen.z world units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, glm::ivec2 screenSize) const;
    Ray ScreenPointToRay(glm::vec2 screen, glm::ivec2 screenSize) const;
    // The same for the running app's screen (the input's screen size).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1) != 0; }

    // The active cameras of the running app, in drawing order (by depth, then creation).
    // The list is kept by the app and written again only when the answer changes.
    static const std::vector<Camera*>& AllCameras();
    // The first active camera tagged "MainCamera", else the first drawn to the screen.
    static Camera* main();

    void VisitFields(FieldVisitor& v) override;

private:
    glm::ivec2 ScreenOfApp() const;
};

}  // namespace tw
