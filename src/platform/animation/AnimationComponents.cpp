/*
 * Binds the type name "Animator" to its class through the component registry.
 */
#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/template/ComponentRegistry.h"

namespace tw {

void RegisterAnimationComponentTypes() { RegisterComponentType<Animator>("Animator"); }

}  // namespace tw
