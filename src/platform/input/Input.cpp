#include "platform/input/Input.h"

#include <algorithm>

namespace tw {

void Input::QueueKeyDown(Key key) { queued_.push_back({Event::Kind::keyDown, key, {}, {}}); }
void Input::QueueKeyUp(Key key) { queued_.push_back({Event::Kind::keyUp, key, {}, {}}); }
void Input::QueuePointerDown(glm::vec2 p) { queued_.push_back({Event::Kind::pointerDown, Key::left, p, {}}); }
void Input::QueuePointerMove(glm::vec2 p) { queued_.push_back({Event::Kind::pointerMove, Key::left, p, {}}); }
void Input::QueuePointerUp(glm::vec2 p) { queued_.push_back({Event::Kind::pointerUp, Key::left, p, {}}); }
void Input::QueueText(const std::string& text) { queued_.push_back({Event::Kind::text, Key::left, {}, text}); }

void Input::QueuePadButtonDown(PadButton b) {
    Event e{Event::Kind::padDown};
    e.pad = b;
    queued_.push_back(e);
}
void Input::QueuePadButtonUp(PadButton b) {
    Event e{Event::Kind::padUp};
    e.pad = b;
    queued_.push_back(e);
}
void Input::QueuePadConnected() { queued_.push_back({Event::Kind::padIn}); }
void Input::QueuePadUnplugged() { queued_.push_back({Event::Kind::padOut}); }

void Input::SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void Input::BeginFrame() {
    keysDown_.clear();
    padDown_.clear();
    padUnplugged_ = false;
    pointerPressed_ = pointerReleased_ = false;
    text_.clear();
    for (const Event& e : queued_) {
        switch (e.kind) {
            case Event::Kind::keyDown:
                if (!keysHeld_.count(e.key)) keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                break;
            case Event::Kind::keyUp: keysHeld_.erase(e.key); break;
            case Event::Kind::pointerDown:
                pointerPressed_ = pointerHeld_ = true;
                pointerPosition_ = e.position;
                break;
            case Event::Kind::pointerMove: pointerPosition_ = e.position; break;
            case Event::Kind::pointerUp:
                pointerReleased_ = true;
                pointerHeld_ = false;
                pointerPosition_ = e.position;
                break;
            case Event::Kind::text: text_ += e.text; break;
            case Event::Kind::padDown:
                if (!padHeld_.count(e.pad)) padDown_.insert(e.pad);
                padHeld_.insert(e.pad);
                break;
            case Event::Kind::padUp: padHeld_.erase(e.pad); break;
            case Event::Kind::padIn: ++padsConnected_; break;
            case Event::Kind::padOut:
                padsConnected_ = std::max(0, padsConnected_ - 1);
                padUnplugged_ = true;
                padHeld_.clear();
                break;
        }
    }
    queued_.clear();
}

}  // namespace tw
