#pragma once
// The desktop game: the window with its renderer, sound output through SDL_mixer (silent
// when there is no device) and the desktop's link opening, sharing and clipboard.
#include <memory>
#include <string>

#include "platform/app/Host.h"

namespace tw {

class App;

// Null with the reason in error when no window can be opened.
std::unique_ptr<Host> OpenGameWindow(App& app, std::string& error);

}  // namespace tw
