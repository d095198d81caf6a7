#pragma once
// Input state for one frame. Backends and the scenario runner queue events at any time;
// the app moves them into the frame's state at the start of the next frame.
#include <glm/vec2.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class Key {
    left, right, up, down, p, escape, f11, enter, backspace, space, backquote,
    // The other letters, for controls the player binds.
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, q, r, s, t, u, v, w, x, y, z,
};

// The buttons of a game controller, by place (south face button = a, east = b, west = x,
// north = y), whatever the maker prints on them. Every connected pad feeds the same state.
enum class PadButton { a, b, x, y, back, start, leftShoulder, rightShoulder, dpadUp, dpadDown, dpadLeft, dpadRight };

// Lower-case names ("left", "escape", "q"; "a", "start", "lb", "up"), for scripts and for the
// preference store. Unknown names read as none.
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);
std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonFromName(std::string_view name);

class Input {
public:
    // --- queries for the game (this frame) ---
    bool GetKeyDown(Key key) const { return keysDown_.count(key) != 0; }
    bool GetKey(Key key) const { return keysHeld_.count(key) != 0; }
    // A screen over the game takes this frame's press, so nothing under it sees the key.
    void UseKeyDown(Key key) { keysDown_.erase(key); }
    void UsePadButtonDown(PadButton button) { padDown_.erase(button); }
    bool PointerPressed() const { return pointerPressed_; }    // went down this frame
    bool PointerReleased() const { return pointerReleased_; }  // went up this frame
    bool PointerHeld() const { return pointerHeld_; }
    glm::vec2 PointerPosition() const { return pointerPosition_; }  // pixels, origin bottom left
    const std::string& TextTyped() const { return text_; }
    bool GetPadButtonDown(PadButton button) const { return padDown_.count(button) != 0; }
    bool GetPadButton(PadButton button) const { return padHeld_.count(button) != 0; }
    bool PadUnplugged() const { return padUnplugged_; }  // a pad went away this frame
    int padsConnected() const { return padsConnected_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // --- events from backends and the runner (take effect next frame) ---
    void QueueKeyDown(Key key);
    void QueueKeyUp(Key key);
    void QueuePointerDown(glm::vec2 position);
    void QueuePointerMove(glm::vec2 position);
    void QueuePointerUp(glm::vec2 position);
    void QueueText(const std::string& text);
    void QueuePadButtonDown(PadButton button);
    void QueuePadButtonUp(PadButton button);
    void QueuePadConnected();
    // Its held buttons are let go with it.
    void QueuePadUnplugged();
    void SetScreenSize(int width, int height);

    // Called by the app at the start of a frame.
    void BeginFrame();

private:
    struct Event {
        enum class Kind { keyDown, keyUp, pointerDown, pointerMove, pointerUp, text, padDown, padUp, padIn, padOut } kind;
        Key key = Key::left;
        glm::vec2 position{0.0f};
        std::string text;
        PadButton pad = PadButton::a;
    };
    std::vector<Event> queued_;
    std::set<Key> keysDown_, keysHeld_;
    std::set<PadButton> padDown_, padHeld_;
    bool padUnplugged_ = false;
    int padsConnected_ = 0;
    bool pointerPressed_ = false, pointerReleased_ = false, pointerHeld_ = false;
    glm::vec2 pointerPosition_{0.0f};
    std::string text_;
    int screenWidth_ = 790, screenHeight_ = 1136;
};

}  // namespace tw
