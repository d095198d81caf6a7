/*
 * Takes the first enabled light as the sun, giving null when there is no app or light.
 */
#include "platform/graphics/Light.h"

#include "platform/app/App.h"

namespace tw {

glm::vec3 Light::Direction() const { return transform().forward(); }

Light* Light::Sun() {
    App* app = App::TryCurrent();
    if (!app) return nullptr;
    for (Light* l : app->ObjectsOfType<Light>())
        if (l->enabled()) return l;
    return nullptr;
}

}  // namespace tw
