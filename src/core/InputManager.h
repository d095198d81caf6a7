#pragma once
// The keyboard and game-controller side of the two actions: the player's bindings (by default
// the arrow keys, and on a pad the west and south face buttons, with the shoulders) queue a
// step or a jump, mirrored for the player's control hand like the on-screen buttons; the pause
// binding (P, Start) pauses and resumes a run, and a pad unplugged during a run pauses it.
#include "core/ControlBindings.h"
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"

namespace tw {


class InputManager final : public ComponentT<InputManager> {
public:
    PlayerInput lastInput = PlayerInput::none;
    bool isRightHander = true;
    ControlBindings bindings = ControlBindings::Defaults();  // read from the store when created

    void Awake() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;
    // The device back key this frame (Escape, the phone's back key, by default; B or Back on a pad).
    bool BackPressed(const Input& input) const { return bindings.Pressed(input, ControlAction::back); }
    // For screens laid over everything (the game service's, an advert): takes this frame's
    // back press, by the player's bindings, so the run controller does not act on it too.
    static bool TakeBackPress();
    // During a run the arrows and the pad are the run's, not the menus' (an advert over it aside).
    bool RunHasKeys();

private:
    void TogglePause(PlayManager& pm);

    PlayManagerLink pm_;
};

}  // namespace tw
