#pragma once
// Decides when the player reaches an achievement: run counts and scores against the game
// database's thresholds, reported to the game service, four of them rewarded with a champion.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/AchievementType.h"
#include "platform/scene/Component.h"

namespace tw {

class AchievementManager final : public ComponentT<AchievementManager> {
public:
    // Thresholds by kind, each kind in the order the rows were read (ascending).
    std::map<AchievementType, std::vector<std::pair<std::string, int>>> achievementDictionary;

    void InitAchievementManager();
    // True when at least one achievement was newly reached.
    bool Achievement(AchievementType achievementType, int value);

    // The champion a run-count achievement gives, or empty.
    static std::string RewardChampion(const std::string& achievementId);
};

}  // namespace tw
