#pragma once
// The sun: a directional light shining along its object's +z, with the ambient light of the
// scene. The first active light of the app lights everything.
#include "platform/scene/Component.h"

namespace tw {

class Light : public ComponentT<Light> {
public:
    Color color{1.0f, 0.94f, 0.82f, 1.0f};          // warm sunlight
    float intensity = 1.0f;
    Color ambientColor{0.52f, 0.58f, 0.70f, 1.0f};  // cool fill from the sky
    Color groundAmbientColor{0.36f, 0.36f, 0.40f, 1.0f};  // fill on faces turned down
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
