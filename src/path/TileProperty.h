#pragma once
// The custom properties a tile of a tile set, or an object placed on a section, carries.
#include <cstdint>
#include <string>

namespace tw {

struct TileProperty {
    std::string objectId;
    std::string objectType;
    std::string itemType;
    float value = 0.0f;
    bool isDead = false;
    std::int32_t direction = 0;
    float delay = 0.0f;
    std::string text;

    template <class V>
    void Fields(V& v) {
        v("objectId", objectId);
        v("objectType", objectType);
        v("itemType", itemType);
        v("value", value);
        v("isDead", isDead);
        v("direction", direction);
        v("delay", delay);
        v("text", text);
    }
};

}  // namespace tw
