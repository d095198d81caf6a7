#pragma once
// A block with three arrow marks, one of which can point the way on.
#include "path/BlockComponent.h"

namespace tw {

class TurnBlockComponent final : public ComponentT<TurnBlockComponent, BlockComponent> {
public:
    Ref<GameObject> leftturn;
    Ref<GameObject> rightturn;
    Ref<GameObject> forward;

    // Shows forward for up, rightturn for right, leftturn for left; nothing for the rest.
    void SetTrunArrow(Direction direction);

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
