#pragma once
// The keyboard side of the two actions: the arrow keys queue a step or a jump (mirroring the
// on-screen buttons for the player's control hand), and P pauses and resumes a run.
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "platform/scene/Component.h"

namespace tw {

class InputManager final : public ComponentT<InputManager> {
public:
    PlayerInput lastInput = PlayerInput::none;
    bool isRightHander = true;

    void Awake() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

private:
    PlayManagerLink pm_;
};

}  // namespace tw
