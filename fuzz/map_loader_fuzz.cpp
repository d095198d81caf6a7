// Any bytes as a section file and as a tile-set file: the loader either refuses them or
// gives a section that walks, lays and looks up without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "path/MapManager.h"
#include "path/SectionLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    if (const auto section = tw::MapManager::GetMapContentFromText(text, "fuzz", &problem)) {
        for (tw::SectionExit exit : {tw::SectionExit::forward, tw::SectionExit::left, tw::SectionExit::right}) {
            if (!tw::MapManager::CheckSection(*section, exit, &problem)) continue;
            tw::SectionLayer layer(nullptr);
            layer.LayLeadIn(tw::SectionLayer::kLeadIn);
            layer.Lay(*section, exit);
        }
        for (int row = -1; row <= 3; ++row)
            for (int column = -1; column <= section->columns(); ++column) {
                (void)section->TerrainAt(row, column);
                (void)section->ObjectAt(tw::Node(row, column));
            }
    }
    (void)tw::MapManager::ReadTileset(text, &problem);
    return 0;
}
