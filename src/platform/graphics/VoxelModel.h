#pragma once
// Small voxel figures written as text (assets/models/*.vox, described in
// assets/models/README.md): a palette of characters and layers of rows from the bottom up.
// BuildMesh turns one into a mesh with a colour per voxel and only the faces that can be seen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Mesh.h"
#include "platform/scene/Color.h"

namespace tw {

enum class VoxelAnchor { bottom, center };

struct VoxelModel {
    int width = 0;   // along x
    int height = 0;  // along y (layers)
    int depth = 0;   // along z (rows)
    float voxelSize = 0.1f;
    VoxelAnchor anchor = VoxelAnchor::bottom;
    std::vector<Color> palette{Color::Clear()};  // index 0 is empty space
    std::vector<std::uint8_t> cells;            // palette index per voxel, x fastest, then z, then y

    // The palette index at a cell; 0 outside the model.
    std::uint8_t At(int x, int y, int z) const;
    int FilledCount() const;

    // Reads the text form. On failure, error is one line naming the source, the line and the
    // problem ("models/kobble.vox:12: unknown colour 'Q'").
    static std::optional<VoxelModel> Parse(std::string_view text, std::string_view sourceName, std::string& error);
    static std::optional<VoxelModel> Load(const std::string& path, std::string& error);

    // One quad per visible voxel face, coloured by its voxel, wound to face outwards; x and
    // z centred on the origin, y from 0 up (bottom anchor) or centred.
    Mesh BuildMesh() const;
};

}  // namespace tw
