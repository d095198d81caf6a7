#pragma once
// A section placed in the world: which campaign section, straight or corner, its heading,
// where its first column starts, its size, and its terrain and objects.
#include <cstdint>
#include <map>
#include <utility>

#include "core/Node.h"
#include "core/RunTypes.h"
#include "path/MapContent.h"
#include "path/SectionType.h"

namespace tw {

struct SectionModel {
    std::int32_t sectionIndex = 0;
    SectionType sectionType = SectionType::straight;
    Direction direction = Direction::right;
    Node origin;
    std::int32_t width = 0;
    std::int32_t height = 0;
    MapContent::Terrains terrains;
    std::map<Node, TiledObject, NodeLess> objects;

    SectionModel() = default;
    SectionModel(std::int32_t sectionIndex_, SectionType sectionType_, Direction direction_, Node origin_,
                 std::int32_t width_, std::int32_t height_, MapContent::Terrains terrains_,
                 std::map<Node, TiledObject, NodeLess> objects_)
        : sectionIndex(sectionIndex_), sectionType(sectionType_), direction(direction_), origin(origin_),
          width(width_), height(height_), terrains(std::move(terrains_)), objects(std::move(objects_)) {}
};

}  // namespace tw
