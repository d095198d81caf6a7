#pragma once
// The sun: a directional light shining along its object's +z, with the ambient light of the
// scene. The first active light of the app lights everything.
#include "platform/scene/Component.h"

namespace tw {

class Light : public ComponentT<Light> {
public:
    // Balanced so that a top face in full sun shows its own colour, a side face turned from
    // the sun keeps about half of it, and nothing goes black.
    Color color{1.0f, 0.92f, 0.78f, 1.0f};          // warm sunlight
    float intensity = 0.62f;
    Color ambientColor{0.48f, 0.52f, 0.62f, 1.0f};  // cool fill from the sky, on faces turned up
    Color groundAmbientColor{0.44f, 0.44f, 0.50f, 1.0f};  // fill on faces turned down
    bool shadows = true;
    float shadowStrength = 0.6f;   // 0: no darkening .. 1: only ambient light in shadow
    float shadowSoftness = 1.5f;   // blur of shadow edges, in shadow-map texels
    float shadowDistance = 40.0f;  // how far from the camera shadows reach, world units

    // The direction the light travels, in world space.
    glm::vec3 Direction() const;

    // The light of the running app (first active and enabled), or null.
    static Light* Sun();

    void VisitFields(FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("intensity", intensity);
        v.Field("ambientColor", ambientColor);
        v.Field("groundAmbientColor", groundAmbientColor);
        v.Field("shadows", shadows);
        v.Field("shadowStrength", shadowStrength);
        v.Field("shadowSoftness", shadowSoftness);
        v.Field("shadowDistance", shadowDistance);
    }
};

}  // namespace tw
