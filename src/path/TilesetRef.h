#pragma once
// A section file's reference to a tile set file, with the first global id it takes.
#include <cstdint>
#include <string>

namespace tw {

struct TilesetRef {
    std::int32_t firstgid = 0;
    std::string source;

    template <class V>
    void Fields(V& v) {
        v("firstgid", firstgid);
        v("source", source);
    }
};

}  // namespace tw
