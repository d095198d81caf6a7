#pragma once
// Game controllers through SDL's controller mappings: every pad SDL knows is opened when it
// appears (at start-up or plugged in later) and its buttons feed the app's input by place, so
// the first pad works with no set-up. Needs no window; the window hands it SDL's events.
#include <memory>

union SDL_Event;

namespace tw {

class Input;

class SdlPads {
public:
    // Starts SDL's controller subsystem; pads already connected announce themselves as events.
    explicit SdlPads(Input& input);
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    bool ok() const;  // false when SDL cannot read controllers here (the game goes on without)
    // True when the event was a controller's: connected, removed, a button.
    bool Handle(const SDL_Event& event);
    int count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
