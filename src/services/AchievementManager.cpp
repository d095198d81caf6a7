/*
 * Keeps the thresholds of each achievement kind, read from the game database, and works out which
 * ones a value has reached. InitAchievementManager must run first, since Achievement finds nothing
 * in an empty dictionary. Each reached one the player has no record of is reported through
 * GPGSManager and may bring a champion named by RewardChampion.
 */
#include "services/AchievementManager.h"

#include <fmt/format.h>

#include "data/DBManager.h"
#include "data/PlayerChampionModel.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "platform/log/DevLog.h"
#include "services/GPGSManager.h"
#include "services/GameServiceIds.h"

namespace tw {

std::string AchievementManager::RewardChampion(const std::string& achievementId) {
    static const std::pair<const char*, const char*> kRewards[] = {
        {"achievement_50_runs", "macbook"},
        {"achievement_100_runs", "qubicle"},
        {"achievement_500_runs", "brassling"},
        {"achievement_1000_runs", "varrow"},
    };
    for (const auto& [constant, champion] : kRewards)
        if (achievementId == ServiceIds().Id(constant)) return champion;
    return {};
}

void AchievementManager::InitAchievementManager() {
    Log("AchievementManager.InitAchievementManager()");
    // Cleared first so that a second call does not list each row twice.
    achievementDictionary.clear();
    DBManager* db = DBManager::Instance();
    if (!db) return;
    for (const AchievementModel& row : db->GetAchievements())
        achievementDictionary[row.achievementType].emplace_back(row.achievementId, row.value);
}

bool AchievementManager::Achievement(AchievementType achievementType, int value) {
    if (achievementType != AchievementType::point && achievementType != AchievementType::run) return false;
    const auto kind = achievementDictionary.find(achievementType);
    if (kind == achievementDictionary.end()) return false;
    bool result = false;
    PlayerManager* player = PlayerManager::Instance();
    RepositoryManager* repository = RepositoryManager::Instance();
    for (const auto& [id, threshold] : kind->second) {
        // Relies on ascending thresholds: with 50, 100 and 500, a value of 120 handles the first
        // two and stops at the third.
        if (value < threshold) break;
        if (player && player->GetPlayerAchievement(id)) {
            Log(fmt::format("already complete this achievement[{}]", id));
            continue;
        }
        // GPGSManager records it only once the service confirms, so until then later calls come
        // here again and return true.
        result = true;
        if (GPGSManager* service = GPGSManager::Instance()) service->Achievement(id, static_cast<double>(threshold));
        const std::string reward = RewardChampion(id);
        // A champion the player already has is not added again, which matters when a report is
        // repeated.
        if (!reward.empty() && repository && !repository->GetPlayerChampionData(reward))
            repository->AddPlayerChampionData(PlayerChampionModel(reward, 0, 0), true);
    }
    return result;
}

}  // namespace tw
