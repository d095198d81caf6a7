#pragma once
// Puts the game into a fresh app: its scenes, starting with "startup".
namespace tw {

class App;

void RegisterGame(App& app);

}  // namespace tw
