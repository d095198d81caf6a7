#pragma once
// Makes the animation components known to the template and scene loaders by name
// ("type": "Animator"). Called once from the game's start-up registration.
namespace tw {

void RegisterAnimationComponentTypes();

}  // namespace tw
