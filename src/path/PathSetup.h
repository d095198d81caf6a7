#pragma once
// Puts the path into the game: its component types for template files, and its part of
// start-up (themes filed with the game manager, the sprite cache, the template registry
// once the champions have loaded, and the two managers' objects in the start-up scene).
namespace tw {

// Registers BlockComponent, TurnBlockComponent, MagmaComponent, TrapComponent,
// ItemComponent, the hazards' and pick-ups' components (LabelComponent, ProjectileComponent,
// FoodItemComponent, EnemyComponent, TombstoneComponent, TriggerVolume), NewPathManager,
// PrefabManager and SpriteManager by name.
void RegisterPathComponentTypes();

// Sets the running app's start-up hooks of the path (once per app; later calls do nothing).
void InstallPathStartup();

}  // namespace tw
