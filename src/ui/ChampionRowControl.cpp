/*
 * Passes left and right focus moves to the champion panel as single steps, consuming them even
 * when no panel is linked.
 */
#include "ui/ChampionRowControl.h"

#include "ui/ChampionPanel.h"

namespace tw {

bool ChampionRowControl::OnMove(MoveDirection direction) {
    if (direction != MoveDirection::left && direction != MoveDirection::right) return false;
    if (ChampionPanel* p = panel.Get()) p->Browse(direction == MoveDirection::left ? -1 : 1);
    return true;
}

void ChampionRowControl::VisitFields(FieldVisitor& v) { v.Field("panel", panel); }

}  // namespace tw
