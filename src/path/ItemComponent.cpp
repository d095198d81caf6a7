/*
 * Places an item within its parent and translates item types to and from their names, which the
 * field visitor uses as well.
 */
#include "path/ItemComponent.h"

#include "platform/scene/GameObject.h"

namespace tw {

const std::vector<std::string_view>& ItemTypeNames() {
    // The order must follow the values of ItemType, because ToString uses the value as an index:
    // weapon is 4 and finds the fifth name.
    static const std::vector<std::string_view> n{"coin", "hp", "sp", "heart", "weapon", "shield", "food", "gem"};
    return n;
}

std::string_view ToString(ItemType t) {
    const auto i = static_cast<std::size_t>(t);
    // A negative value turns into a huge index in the cast, so this one test catches both ends and
    // yields an empty name.
    return i < ItemTypeNames().size() ? ItemTypeNames()[i] : std::string_view{};
}

void ItemComponent::InitItemComponent(Node node, Direction dir) {
    origin = node;
    direction = dir;
    SetItemPositionAndDirection(node, dir);
}

void ItemComponent::SetItemPositionAndDirection(Node /*node*/, Direction dir) {
    transform().localPosition = glm::vec3(0.0f);
    transform().localScale = glm::vec3(1.0f);
    if (dir != Direction::none && dir != Direction::random) transform().SetRotation(DirectionRotation(dir));
}

void ItemComponent::VisitFields(FieldVisitor& v) {
    v.Enum("itemGid", itemGid, ItemGidNames());
    v.Enum("itemType", itemType, ItemTypeNames());
    v.Field("value", value);
    v.Enum("direction", direction, DirectionNames());
    v.Field("sfx", sfx);
}

}  // namespace tw
