#pragma once
// Gives a button its click: the named sound when it is pressed ("tone" unless the scene
// names another; "pop" when the name is empty).
#include <string>

#include "platform/scene/Component.h"

namespace tw {

class ButtonSoundComponent final : public ComponentT<ButtonSoundComponent> {
public:
    std::string buttonSound = "tone";

    void Awake() override;
    void VisitFields(FieldVisitor& v) override { v.Field("buttonSound", buttonSound); }
};

}  // namespace tw
