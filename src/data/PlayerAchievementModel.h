#pragma once
// An achievement the game service has confirmed, with the threshold it was reported with.
#include <cstdint>
#include <string>
#include <utility>

namespace tw {

struct PlayerAchievementModel {
    std::string achievementId;
    std::int32_t value = 0;

    PlayerAchievementModel() = default;
    PlayerAchievementModel(std::string achievementId_, std::int32_t value_)
        : achievementId(std::move(achievementId_)), value(value_) {}
};

}  // namespace tw
