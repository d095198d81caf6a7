#pragma once
// The desktop game: the window with its renderer, sound output through SDL_mixer (silent
// when there is no device) and the desktop's link opening, sharing and clipboard.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Host.h"
#include "platform/sdl/WindowPlace.h"

namespace tw {

class App;

// The window's place across launches: where it opens, and what is kept when it closes.
struct WindowMemory {
    std::optional<WindowPlace> kept;
    std::function<void(const WindowPlace&)> keep;
};

// Null with the reason in error when no window can be opened.
std::unique_ptr<Host> OpenGameWindow(App& app, std::string& error, WindowMemory memory = {});

}  // namespace tw
