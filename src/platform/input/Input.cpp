/*
 * Collects input events as they arrive and turns them into the state the game reads for one frame.
 * The queue functions only append; BeginFrame clears what belongs to the previous frame, replays
 * the queue in arrival order and empties it. Held keys, held buttons, the pointer position and the
 * pad count carry over between frames, which is how a new press is told from a repeated one. Two
 * name tables translate keys and buttons to text and back by position.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <iterator>

namespace tw {

namespace {

// Each name sits at its enumerator's value, which is why "p" comes early and is missing among the
// later letters.
constexpr std::string_view kKeyNames[] = {"left", "right", "up", "down", "p", "escape", "f11", "enter", "backspace",
                                          "space", "backquote", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                          "k", "l", "m", "n", "o", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::string_view kPadNames[] = {"a",  "b",  "x",  "y",    "back", "start",
                                          "lb", "rb", "up", "down", "left", "right"};
// This catches a missing or extra name but not a swapped one, so a new enumerator needs its name
// inserted at the same place.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::z) + 1);
static_assert(std::size(kPadNames) == static_cast<std::size_t>(PadButton::dpadRight) + 1);

template <class E, std::size_t N>
std::optional<E> FromName(const std::string_view (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

std::string_view KeyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }
std::optional<Key> KeyFromName(std::string_view name) { return FromName<Key>(kKeyNames, name); }
std::string_view PadButtonName(PadButton button) { return kPadNames[static_cast<std::size_t>(button)]; }
std::optional<PadButton> PadButtonFromName(std::string_view name) { return FromName<PadButton>(kPadNames, name); }

void Input::QueueKeyDown(Key key) { queued_.push_back({Event::Kind::keyDown, key, {}, {}}); }
void Input::QueueKeyUp(Key key) { queued_.push_back({Event::Kind::keyUp, key, {}, {}}); }
// Key::left only fills the slot; BeginFrame reads just the position for pointer events.
void Input::QueuePointerDown(glm::vec2 p) { queued_.push_back({Event::Kind::pointerDown, Key::left, p, {}}); }
void Input::QueuePointerMove(glm::vec2 p) { queued_.push_back({Event::Kind::pointerMove, Key::left, p, {}}); }
void Input::QueuePointerUp(glm::vec2 p) { queued_.push_back({Event::Kind::pointerUp, Key::left, p, {}}); }
void Input::QueueText(const std::string& text) { queued_.push_back({Event::Kind::text, Key::left, {}, text}); }

void Input::QueuePadButtonDown(PadButton b) { queued_.push_back({Event::Kind::padDown, Key::left, {}, {}, b}); }
void Input::QueuePadButtonUp(PadButton b) { queued_.push_back({Event::Kind::padUp, Key::left, {}, {}, b}); }
void Input::QueuePadConnected() { queued_.push_back({Event::Kind::padIn, Key::left, {}, {}, {}}); }
void Input::QueuePadUnplugged() { queued_.push_back({Event::Kind::padOut, Key::left, {}, {}, {}}); }

// Unlike the queued events, this takes effect at once, even in the middle of a frame.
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
                // A repeated down event for a held key is not a new press. Down and up within one
                // frame leave the key pressed but not held, so a quick tap is still seen.
                if (!keysHeld_.count(e.key)) keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                break;
            case Event::Kind::keyUp: keysHeld_.erase(e.key); break;
            case Event::Kind::pointerDown:
                // A press and release in the same frame set both flags, while the later event
                // decides whether the pointer is held.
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
                // All pads share one held set, so losing one pad also releases buttons held on
                // another. Presses already replayed this frame stay in padDown_.
                padHeld_.clear();
                break;
        }
    }
    queued_.clear();
}

}  // namespace tw
