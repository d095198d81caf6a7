#pragma once
// The tombstone the run controller drops where the champion died. Its animator gets the
// trigger "drop"; the drop animation calls MakeDropSound as the stone lands.
#include <string>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"

namespace tw {

class TombstoneComponent : public ComponentT<TombstoneComponent> {
public:
    Ref<Animator> animator;
    std::string sfxName;  // the landing sound; empty for none

    void MakeDropSound();

    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;
};

}  // namespace tw
