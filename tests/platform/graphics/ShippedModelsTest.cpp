#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/graphics/VoxelModel.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Every model the game ships reads without a mistake and has something to draw.
TEST(ShippedModelsTest, EveryVoxelModelReads) {
    const fs::path root = fs::path(TW_TEST_SOURCE_DIR) / "assets" / "models";
    int models = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".vox") continue;
        ++models;
        std::string error;
        const auto model = VoxelModel::Load(entry.path().string(), error);
        ASSERT_TRUE(model.has_value()) << error;
        EXPECT_GT(model->FilledCount(), 0) << entry.path();
        const Mesh mesh = model->BuildMesh();
        EXPECT_FALSE(mesh.indices.empty()) << entry.path();
    }
    EXPECT_GT(models, 0);
}

}  // namespace
}  // namespace tw
