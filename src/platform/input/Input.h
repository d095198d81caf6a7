#pragma once
// Input state for one frame. Backends and the scenario runner queue events at any time;
// the app moves them into the frame's state at the start of the next frame.
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <vector>

namespace tw {

enum class Key { left, right, up, down, p, escape, f11, enter, backspace, space, backquote };

class Input {
public:
    // --- queries for the game (this frame) ---
    bool GetKeyDown(Key key) const { return keysDown_.count(key) != 0; }
    bool GetKey(Key key) const { return keysHeld_.count(key) != 0; }
    // A screen over the game takes this frame's press, so nothing under it sees the key.
    void UseKeyDown(Key key) { keysDown_.erase(key); }
    bool PointerPressed() const { return pointerPressed_; }    // went down this frame
    bool PointerReleased() const { return pointerReleased_; }  // went up this frame
    bool PointerHeld() const { return pointerHeld_; }
    glm::vec2 PointerPosition() const { return pointerPosition_; }  // pixels, origin bottom left
    const std::string& TextTyped() const { return text_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // --- events from backends and the runner (take effect next frame) ---
    void QueueKeyDown(Key key);
    void QueueKeyUp(Key key);
    void QueuePointerDown(glm::vec2 position);
    void QueuePointerMove(glm::vec2 position);
    void QueuePointerUp(glm::vec2 position);
    void QueueText(const std::string& text);
    void SetScreenSize(int width, int height);

    // Called by the app at the start of a frame.
    void BeginFrame();

private:
    struct Event {
        enum class Kind { keyDown, keyUp, pointerDown, pointerMove, pointerUp, text } kind;
        Key key = Key::left;
        glm::vec2 position{0.0f};
        std::string text;
    };
    std::vector<Event> queued_;
    std::set<Key> keysDown_, keysHeld_;
    bool pointerPressed_ = false, pointerReleased_ = false, pointerHeld_ = false;
    glm::vec2 pointerPosition_{0.0f};
    std::string text_;
    int screenWidth_ = 790, screenHeight_ = 1136;
};

}  // namespace tw
