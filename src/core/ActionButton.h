#pragma once
// An on-screen action button: the press counts, not the release, and holding it down
// queues one action only.
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "platform/scene/Component.h"

namespace tw {

class ActionButton final : public ComponentT<ActionButton> {
public:
    PlayerInput playerInput = PlayerInput::step;

    void OnPointerDown();
    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

private:
    PlayManagerLink pm_;
};

}  // namespace tw
