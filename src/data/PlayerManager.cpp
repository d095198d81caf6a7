#include "data/PlayerManager.h"

#include <algorithm>
#include <limits>

#include "data/DBManager.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

// The databases are open for the rest of the process once start-up has run; before that
// (or in a scene opened without start-up) there is nothing to read or write.
DBManager* Database() {
    DBManager* db = DBManager::Instance();
    if (db && db->IsReady()) return db;
    Log("PlayerManager: the player database is not open");
    return nullptr;
}

int ClampTotal(long long total) {
    return static_cast<int>(
        std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void PlayerManager::InitPlayerManager() {
    Log("PlayerManager.InitPlayerManager()");
    coin = GetPlayerCoinFromDB();
    gem = GetPlayerGemFromDB();
    ticket = GetPlayerTicketFromDB();
    lastGiftDateTime = GetLastGiftDateTimeFromDB();
    playerAchievementDictionary.clear();
    if (DBManager* db = Database()) {
        // The first row of an id wins.
        for (PlayerAchievementModel& record : db->GetPlayerAchievements())
            playerAchievementDictionary.try_emplace(record.achievementId, std::move(record));
    }
    initialized_ = true;
}

int PlayerManager::GetPlayerCoinFromDB() {
    DBManager* db = Database();
    return db ? db->GetPlayerCoin() : 0;
}

int PlayerManager::GetPlayerGemFromDB() {
    DBManager* db = Database();
    return db ? db->GetPlayerGem() : 0;
}

int PlayerManager::GetPlayerTicketFromDB() {
    DBManager* db = Database();
    return db ? db->GetPlayerTicket() : 0;
}

int PlayerManager::SetPlayerCoinToDB(int value) {
    if (DBManager* db = Database()) db->SetPlayerCoin(value);
    coin = value;
    return value;
}

int PlayerManager::SetPlayerGemToDB(int value) {
    if (DBManager* db = Database()) db->SetPlayerGem(value);
    gem = value;
    return value;
}

int PlayerManager::SetPlayerTicketToDB(int value) {
    if (DBManager* db = Database()) db->SetPlayerTicket(value);
    ticket = value;
    return value;
}

int PlayerManager::AddPlayerCoinToDB(int value) {
    // The stored amount, not the field: it is what the player really has.
    const long long total = static_cast<long long>(GetPlayerCoinFromDB()) + value;
    if (total < 0) return -1;
    return SetPlayerCoinToDB(ClampTotal(total));
}

int PlayerManager::AddPlayerGemToDB(int value) {
    const long long total = static_cast<long long>(GetPlayerGemFromDB()) + value;
    if (total < 0) return -1;
    return SetPlayerGemToDB(ClampTotal(total));
}

// Tickets have no lower bound, but a count at either end of the integer range stays there
// rather than wrapping round.
int PlayerManager::AddPlayerTicketToDB(int value) {
    return SetPlayerTicketToDB(ClampTotal(static_cast<long long>(GetPlayerTicketFromDB()) + value));
}

LocalDateTime PlayerManager::GetLastGiftDateTimeFromDB() {
    DBManager* db = Database();
    return db ? db->GetLastGiftDateTime() : DBManager::Now();
}

void PlayerManager::SetLastGiftDateTimeFromDB(LocalDateTime dateTime) {
    if (DBManager* db = Database()) db->SetLastGiftDateTime(dateTime);
    lastGiftDateTime = dateTime;  // so the diagnostics show the last claim, not the start-up value
}

void PlayerManager::SetStatistic(const std::string& key, int value) {
    if (DBManager* db = Database()) db->SetStatistic(key, value);
}

int PlayerManager::AddToStatistic(const std::string& key, int add) {
    DBManager* db = Database();
    return db ? db->AddToStatistic(key, add) : add;
}

int PlayerManager::GetStatistic(const std::string& key) {
    DBManager* db = Database();
    return db ? db->GetStatistic(key) : 0;
}

std::optional<PlayerAchievementModel> PlayerManager::GetPlayerAchievement(const std::string& achievementId) const {
    const auto it = playerAchievementDictionary.find(achievementId);
    if (it == playerAchievementDictionary.end()) return std::nullopt;
    return it->second;
}

void PlayerManager::AddPlayerAchievement(const PlayerAchievementModel& playerAchievementData) {
    if (playerAchievementDictionary.contains(playerAchievementData.achievementId)) {
        Log("playerAchievementDictionary is already have " + playerAchievementData.achievementId +
            ". Fix the logic");
        return;
    }
    playerAchievementDictionary.emplace(playerAchievementData.achievementId, playerAchievementData);
    if (DBManager* db = Database()) db->AddPlayerAchievement(playerAchievementData);
}

}  // namespace tw
