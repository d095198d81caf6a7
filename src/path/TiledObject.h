#pragma once
// An object of a section's object layer: a tile (gid) placed at pixel (x, y), y being its
// bottom edge, with its own properties.
#include <cstdint>
#include <optional>

#include "path/TileProperty.h"

namespace tw {

struct TiledObject {
    std::int32_t gid = 0;
    std::int32_t id = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
    bool visible = true;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Only what the object sets for itself; the rest comes from its tile.
    std::optional<TileProperty> properties;

    // x / 12 + (y / 12) * 10 - 10; kept for the file format, nothing reads it.
    std::int32_t index() const { return x / 12 + (y / 12) * 10 - 10; }

    template <class V>
    void Fields(V& v) {
        v("gid", gid);
        v("id", id);
        v("height", height);
        v("width", width);
        v("visible", visible);
        v("x", x);
        v("y", y);
        v("properties", properties);
    }
};

}  // namespace tw
