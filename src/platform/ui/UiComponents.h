#pragma once
// Start-up of the UI layer for a running app.
namespace tw {

class App;

// Registers the UI components by their class names ("Button", "RectTransform", ...) so
// templates and layouts written as text can create them.
void RegisterUiComponentTypes();

// Everything the UI needs once per app: the component names, an event system kept across
// scene loads, and the log console behind the app's toggleConsole service.
void InstallUi(App& app);

}  // namespace tw
