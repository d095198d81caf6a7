#pragma once
// One block of a hand-made section, placed in the world and waiting for the path to reach
// it: its cell, terrain, heading and bend, and the object drawn on its cell.
#include <optional>
#include <string>

#include "core/Node.h"
#include "core/RunTypes.h"
#include "path/PathTypes.h"
#include "path/TileProperty.h"

namespace tw {

struct LaidBlock {
    Node origin;
    TerrainGid terrain = TerrainGid::dirt;
    Direction direction = Direction::right;  // heading leaving the block
    PathDirection pathDirection = PathDirection::straight;
    Direction sectionHeading = Direction::right;  // turns the objects' own directions
    std::optional<std::int32_t> objectGid;        // item, trap or enemy tile id
    TileProperty properties;
    std::string section;  // the section's file name; empty for lead-in blocks
};

}  // namespace tw
