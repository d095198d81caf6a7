// The voxel model text format of the champions, blocks and traps (assets/models/*.vox).
#include <string>

#include "FuzzSupport.h"
#include "platform/graphics/VoxelModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto model = tw::VoxelModel::Parse(tw::fuzz::Text(data, size), "fuzz.vox", error);
    if (!model) return 0;
    (void)model->FilledCount();
    (void)model->BuildMesh();
    return 0;
}
