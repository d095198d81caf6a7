/*
 * Holds one section file in memory: the grid's size, its layers of tiles and objects, and the tile
 * sets their ids refer to. Fields pairs each member with its key, so one list serves whichever
 * visitor walks it.
 */
#pragma once
// A section file as the Tiled editor writes it (its older JSON form).
#include <cstdint>
#include <string_view>
#include <vector>

#include "path/Layer.h"
#include "path/TilesetRef.h"

namespace tw {

enum class Orientation : std::uint8_t { orthogonal = 0, isometric = 1, staggered = 2 };
bool ReadJsonEnum(std::string_view name, Orientation& out);

struct TiledMap {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t tilewidth = 0;
    std::int32_t tileheight = 0;
    float version = 0.0f;
    Orientation orientation = Orientation::orthogonal;
    std::int32_t nextobjectid = 0;
    std::vector<Layer> layers;
    std::vector<TilesetRef> tilesets;

    // A key missing from this list is never visited, and its member keeps the default above.
    template <class V>
    void Fields(V& v) {
        v("height", height);
        v("width", width);
        v("tilewidth", tilewidth);
        v("tileheight", tileheight);
        v("version", version);
        v("orientation", orientation);
        v("nextobjectid", nextobjectid);
        v("layers", layers);
        v("tilesets", tilesets);
    }
};

}  // namespace tw
