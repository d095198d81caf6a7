#pragma once
// One achievement threshold of the game database.
#include <cstdint>
#include <string>
#include <utility>

#include "data/AchievementType.h"

namespace tw {

struct AchievementModel {
    std::string achievementId;  // the game service's identifier
    AchievementType achievementType = AchievementType::point;
    std::int32_t value = 0;     // threshold

    AchievementModel() = default;
    AchievementModel(std::string achievementId_, AchievementType achievementType_, std::int32_t value_)
        : achievementId(std::move(achievementId_)), achievementType(achievementType_), value(value_) {}
};

}  // namespace tw
