#pragma once
// The keyboard and game-controller side of the two actions: the arrow keys, and on a pad the
// west face button or left shoulder and the south face button or right shoulder, queue a step
// or a jump (mirroring the on-screen buttons for the player's control hand); P or Start pauses
// and resumes a run, and a pad unplugged during a run pauses it.
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"

namespace tw {

// The device back key this frame: Escape (the phone's back key), or B or Back on a pad.
bool BackPressed(const Input& input);

class InputManager final : public ComponentT<InputManager> {
public:
    PlayerInput lastInput = PlayerInput::none;
    bool isRightHander = true;

    void Awake() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // The two sides of the on-screen button row, as pressed this frame.
    static bool LeftSidePressed(const Input& input);
    static bool RightSidePressed(const Input& input);
    void TogglePause(PlayManager& pm);

    PlayManagerLink pm_;
};

}  // namespace tw
