/*
 * Turns SDL game controller events into queued pad input. The constructor starts the subsystem,
 * Handle opens and closes pads as SDL announces them, and the destructor closes what is left. The
 * map in Impl owns the open handles and also decides whether a connection or removal is reported.
 */
#include "platform/sdl/SdlPads.h"

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/input/Input.h"
#include "platform/log/DevLog.h"

namespace tw {

struct SdlPads::Impl {
    // Borrowed from the constructor's caller, so it must outlive this object's event handling.
    Input* input = nullptr;
    bool ok = false;
    std::map<SDL_JoystickID, SDL_GameController*> open;  // by instance id
};

namespace {

std::optional<PadButton> ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::leftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::rightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::dpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::dpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::dpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::dpadRight;
        // Other buttons have no PadButton; Handle still claims their events but queues nothing.
        default: return std::nullopt;
    }
}

}  // namespace

SdlPads::SdlPads(Input& input) : impl_(std::make_unique<Impl>()) {
    impl_->input = &input;
    impl_->ok = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl_->ok) Log(std::string("game controllers are not available: ") + SDL_GetError());
}

SdlPads::~SdlPads() {
    // Pads are closed while the subsystem is still running. SDL counts subsystem starts, so only a
    // start that succeeded is given back.
    for (auto& [id, pad] : impl_->open) SDL_GameControllerClose(pad);
    if (impl_->ok) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::ok() const { return impl_->ok; }

int SdlPads::count() const { return static_cast<int>(impl_->open.size()); }

bool SdlPads::Handle(const SDL_Event& e) {
    Impl& impl = *impl_;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // The event names a device index; the pad is known by its instance id from now on.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                Log(std::string("a game controller cannot be opened: ") + SDL_GetError());
                return true;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts opens of the same device, so closing the duplicate drops the count from 2
            // to 1 and the handle in the map stays valid.
            if (!impl.open.emplace(id, pad).second) {
                SDL_GameControllerClose(pad);  // announced twice; it is already open
                return true;
            }
            const char* name = SDL_GameControllerName(pad);
            Log(std::string("game controller connected: ") + (name ? name : "unnamed"));
            impl.input->QueuePadConnected();
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Unlike the added event, this one carries the instance id, which is the map's key. An
            // id not in the map was never opened or is already gone, so no unplugging is queued
            // for it.
            const auto it = impl.open.find(e.cdevice.which);
            if (it == impl.open.end()) return true;
            SDL_GameControllerClose(it->second);
            impl.open.erase(it);
            Log("game controller removed");
            impl.input->QueuePadUnplugged();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // The event's pad id is not looked at, so the buttons of all open pads feed the same
            // input.
            const std::optional<PadButton> button = ButtonOf(e.cbutton.button);
            if (!button) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                impl.input->QueuePadButtonDown(*button);
            else
                impl.input->QueuePadButtonUp(*button);
            return true;
        }
        default: return false;
    }
}

}  // namespace tw
