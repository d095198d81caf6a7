#pragma once
// Puts the game into a fresh app: every component type the content files name, the
// templates under assets/templates, the start-up scene with its long-lived managers, and
// the play scene built from assets/scenes/play.json.
namespace tw {

class App;

void RegisterGame(App& app);

// Registers the run's, the HUD's, the menus', the audio's and the services' component types.
void RegisterGameComponentTypes();

}  // namespace tw
