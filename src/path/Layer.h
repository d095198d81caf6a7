#pragma once
// One layer of a section file: a tile layer (terrain ids row by row from the top) or an
// object group.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "path/TiledObject.h"

namespace tw {

enum class LayerType : std::uint8_t { tilelayer = 0, objectgroup = 1 };
bool ReadJsonEnum(std::string_view name, LayerType& out);

struct Layer {
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t layerdepth = 0;
    bool visible = true;
    float opacity = 1.0f;
    LayerType type = LayerType::tilelayer;
    std::vector<std::int32_t> data;
    std::vector<TiledObject> objects;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("width", width);
        v("height", height);
        v("layerdepth", layerdepth);
        v("visible", visible);
        v("opacity", opacity);
        v("type", type);
        v("data", data);
        v("objects", objects);
    }
};

}  // namespace tw
