#pragma once
// Puts the champion into the game: its component type for template files and the looks its
// templates name (the blink, the burnt look and the effects' material).
#include "platform/scene/Color.h"

namespace tw {

// Registers ChampionComponent by name.
void RegisterChampionComponentTypes();

// Defines the champion materials that nothing else has defined yet: "champion_original"
// (the figure's own colours), "champion_damaged" (the blink), "champion_black" (burnt) and
// "champion_effect" (death effects), and the previews' "champion_unowned" and "champion_hidden".
// A theme or a test that defines one first keeps its own.
void EnsureChampionMaterials();

// Draws every champion look (the figure, its blink, its burnt self) with a line of this colour
// round it, so it stands out on the ground of the theme in play.
void SetChampionOutline(Color color);

}  // namespace tw
