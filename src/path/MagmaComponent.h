#pragma once
// The hot and cold cycle of a magma block. The block's looping animation reports each turn
// ("SetHotFlag(1)" when it heats, "SetHotFlag(0)" when it cools; "OnHot" and "OnCold" say the
// same); on heating it burns a champion standing on the block and sizzles, softer the
// farther away the champion is.
#include <optional>
#include <string_view>

#include "core/Node.h"
#include "core/PlayManager.h"
#include "path/BlockComponent.h"
#include "platform/scene/Component.h"

namespace tw {

class MagmaComponent final : public ComponentT<MagmaComponent> {
public:
    PlayManagerLink pm;
    Ref<BlockComponent> blockComponent;  // the magma block this belongs to
    bool isHot = false;
    int attack = 1;

    // 1 turns it hot, anything else cold.
    void SetHotFlag(int isHot);
    // Manhattan distance between two cells.
    static int GetDistanceBetweenNode(Node nodeA, Node nodeB);
    // Volume of the sizzle for a champion d cells away.
    static float SizzleVolume(int distance, bool championDead);

    // A re-used block starts its cycle cold.
    void OnEnable() override;
    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;
};

}  // namespace tw
