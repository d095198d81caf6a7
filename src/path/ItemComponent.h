#pragma once
// A pick-up standing on a path block: what the champion gains when it lands on the cell.
// The generator sets origin and direction and keys it in the item registry by its origin.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Node.h"
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "path/PathTypes.h"
#include "platform/scene/Component.h"

namespace tw {

enum class ItemType : std::int32_t { coin = 0, hp = 1, sp = 2, heart = 3, weapon = 4, shield = 5, food = 6, gem = 7 };
const std::vector<std::string_view>& ItemTypeNames();
std::string_view ToString(ItemType t);

class ItemComponent : public ComponentT<ItemComponent> {
public:
    PlayManagerLink pm;
    ItemGid itemGid = ItemGid::coin_yellow;
    ItemType itemType = ItemType::coin;
    float value = 1.0f;
    Node origin;
    Direction direction = Direction::none;
    std::string sfx;

    // Stores the cell and heading, then places the item.
    void InitItemComponent(Node origin, Direction direction);
    // Local zero inside the block's object container, scale one, turned to the heading
    // (unchanged for none and random). The node is not used: the parent places the item.
    void SetItemPositionAndDirection(Node node, Direction direction);

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace tw
