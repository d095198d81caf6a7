/*
 * Binds each drawing component class to the name text assets use for it; run this before loading
 * any text that names them.
 */
#include "platform/graphics/GraphicsComponents.h"

#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/template/ComponentRegistry.h"

namespace tw {

void RegisterGraphicsComponentTypes() {
    RegisterComponentType<MeshRenderer>("MeshRenderer");
    RegisterComponentType<Camera>("Camera");
    RegisterComponentType<Light>("Light");
    RegisterComponentType<ParticleSystem>("ParticleSystem");
}

}  // namespace tw
