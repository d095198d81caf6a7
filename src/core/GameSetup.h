#pragma once
// Puts the game into a fresh app: every component type the content files name, the
// templates under assets/templates, the start-up scene with its long-lived managers, and
// the play scene built from assets/scenes/play.json.
#include "platform/app/ScriptWords.h"

namespace tw {

class App;

void RegisterGame(App& app);

// What a script driver needs of this game's words: its dump fields in order, the play scene
// and its title state, and the HUD's action buttons behind `tap`.
ScriptWords GameScriptWords();

// Registers the run's, the HUD's, the menus', the audio's and the services' component types.
void RegisterGameComponentTypes();

}  // namespace tw
