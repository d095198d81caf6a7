#pragma once
// The start-up scene and the scene "play", and the data parts of the scenario runner's dump.
//
//   RegisterDataScenes(app);            // before app.LoadScene("startup")
//   SetPlaySceneBuilder([] { ... });    // the run's objects, once they exist
//
// "startup" holds the long-lived managers (databases, repository, wallet, characters,
// settings, the preference store), the fade overlay and the splash; GameManager's start-up
// sequence prepares the databases, loads the repository and moves on to "play" a second
// later at the earliest. StartupHooks (StartupHooks.h) reaches the subsystems built elsewhere.
#include <functional>
#include <optional>
#include <string>

#include "data/StartupHooks.h"

namespace tw {

class App;

inline constexpr const char* kStartupScene = "startup";
inline constexpr const char* kPlayScene = "play";

// Registers both scenes and the dump fields wallet, stats, owned, achievements and prefs.
void RegisterDataScenes(App& app);
// Replaces the builder of the play scene's objects.
void SetPlaySceneBuilder(std::function<void()> build);
// Adds objects (more managers) to the start-up scene.
void AddStartupObjects(std::function<void()> build);

// Why start-up stopped (one message naming the folder or file), or none while it goes on.
std::optional<std::string> StartupFailure();

}  // namespace tw
