#pragma once
// One loaded section: its terrain tile ids on 3 rows (row 0 is the map's bottom row) by
// unitLength x 3 columns, and the objects placed on it by cell (x = row from the bottom,
// y = column).
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "core/Node.h"
#include "path/TiledObject.h"

namespace tw {

// Orders cells row first, for maps keyed by cell.
struct NodeLess {
    bool operator()(const Node& a, const Node& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

struct MapContent {
    static constexpr int kRows = 3;
    static constexpr int kUnitColumns = 3;
    using Terrains = std::array<std::vector<std::int32_t>, kRows>;

    std::int32_t unitLength = 0;
    std::string fileName;
    Terrains terrains;
    std::map<Node, TiledObject, NodeLess> objects;

    MapContent() = default;
    MapContent(std::int32_t unitLength_, std::string fileName_, Terrains terrains_,
               std::map<Node, TiledObject, NodeLess> objects_)
        : unitLength(unitLength_), fileName(std::move(fileName_)), terrains(std::move(terrains_)),
          objects(std::move(objects_)) {}

    std::int32_t columns() const { return unitLength * kUnitColumns; }
    // The tile id at (row from the bottom, column); 0 outside the section.
    std::int32_t TerrainAt(int row, int column) const {
        if (row < 0 || row >= kRows || column < 0 || column >= static_cast<int>(terrains[row].size())) return 0;
        return terrains[row][column];
    }
    // The object on the cell, or null.
    const TiledObject* ObjectAt(Node cell) const {
        const auto it = objects.find(cell);
        return it == objects.end() ? nullptr : &it->second;
    }
};

}  // namespace tw
