#pragma once
// The champion row as a stop of the keyboard and pad focus: left and right browse the roster
// one champion at a time, as a swipe would; up and down leave it.
#include "platform/scene/Component.h"
#include "platform/ui/Navigation.h"

namespace tw {

class ChampionPanel;

class ChampionRowControl final : public ComponentT<ChampionRowControl>, public MoveHandler {
public:
    Ref<ChampionPanel> panel;

    bool OnMove(MoveDirection direction) override;
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
