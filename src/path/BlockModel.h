#pragma once
// One block of the path as the generator describes it.
#include <cstdint>

#include "core/Node.h"
#include "core/RunTypes.h"
#include "path/PathTypes.h"

namespace tw {

struct BlockModel {
    std::int32_t blockId = 0;                            // index along the path, 0 for a run's first block
    BlockCategory blockCategory = BlockCategory::straight;
    Direction direction = Direction::none;               // heading of the path leaving this block
    PathDirection pathDirection = PathDirection::straight;  // the side the path turns to here
    Node origin;                                         // the block's cell
    std::int32_t progress = 0;                           // distance value (score, collapse speed)

    BlockModel() = default;
    BlockModel(std::int32_t blockId_, BlockCategory blockCategory_, Direction direction_,
               PathDirection pathDirection_, Node origin_, std::int32_t progress_)
        : blockId(blockId_), blockCategory(blockCategory_), direction(direction_), pathDirection(pathDirection_),
          origin(origin_), progress(progress_) {}

    friend bool operator==(const BlockModel&, const BlockModel&) = default;
};

}  // namespace tw
