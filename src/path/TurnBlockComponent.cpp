/*
 * Hides all three arrow objects and then shows at most one, and visits them after the base block's
 * fields.
 */
#include "path/TurnBlockComponent.h"

namespace tw {

void TurnBlockComponent::SetTrunArrow(Direction direction) {
    // Clearing all three first means a repeated call leaves no earlier arrow showing; unset
    // references are skipped.
    for (const Ref<GameObject>* arrow : {&leftturn, &rightturn, &forward})
        if (GameObject* o = arrow->Get()) o->SetActive(false);
    const Ref<GameObject>* shown = nullptr;
    if (direction == Direction::up) shown = &forward;
    else if (direction == Direction::right) shown = &rightturn;
    else if (direction == Direction::left) shown = &leftturn;
    if (shown && *shown) (*shown)->SetActive(true);
}

void TurnBlockComponent::VisitFields(FieldVisitor& v) {
    BlockComponent::VisitFields(v);
    v.Field("leftturn", leftturn);
    v.Field("rightturn", rightturn);
    v.Field("forward", forward);
}

}  // namespace tw
