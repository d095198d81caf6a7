#pragma once
// The interactive game: frames paced by the real clock until the window closes or the game quits.
namespace tw {

class App;
class Host;

int RunGameLoop(App& app, Host& host);

}  // namespace tw
