#pragma once
// A tile set file in the older form, whose tiles' properties sit under "tileproperties"
// keyed by local tile id.
#include <cstdint>
#include <map>
#include <string>

#include "path/TileProperty.h"

namespace tw {

struct Tileset {
    std::int32_t firstgid = 0;
    std::int32_t columns = 0;
    std::string image;
    std::int32_t imageheight = 0;
    std::int32_t imagewidth = 0;
    std::int32_t margin = 0;
    std::string name;
    std::int32_t spacing = 0;
    std::int32_t tilecount = 0;
    std::int32_t tileheight = 0;
    std::int32_t tilewidth = 0;
    std::map<std::int32_t, TileProperty> tileproperties;

    template <class V>
    void Fields(V& v) {
        v("firstgid", firstgid);
        v("columns", columns);
        v("image", image);
        v("imageheight", imageheight);
        v("imagewidth", imagewidth);
        v("margin", margin);
        v("name", name);
        v("spacing", spacing);
        v("tilecount", tilecount);
        v("tileheight", tileheight);
        v("tilewidth", tilewidth);
        v("tileproperties", tileproperties);
    }
};

}  // namespace tw
