#pragma once
// The player's wallet and record: coins, gems and tickets, the last free-gift time, named
// statistics and the achievements already confirmed by the game service. Every change goes
// to the player database at once; the amount fields mirror the last write for the HUD and
// the panels to read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "data/LocalDateTime.h"
#include "data/PlayerAchievementModel.h"
#include "platform/app/Singleton.h"

namespace tw {

class PlayerManager final : public Singleton<PlayerManager> {
public:
    std::int32_t coin = 0;
    std::int32_t gem = 0;
    std::int32_t ticket = 0;  // below 0 after a run started with no ticket left
    LocalDateTime lastGiftDateTime{};  // as read at start-up, then as last stored
    std::map<std::string, PlayerAchievementModel> playerAchievementDictionary;

    void VisitFields(FieldVisitor& v) override {
        v.Field("coin", coin);
        v.Field("gem", gem);
        v.Field("ticket", ticket);
    }

    // Loads the wallet, the gift time and the earned achievements (the repository calls it
    // once the owned champions are in).
    void InitPlayerManager();
    bool IsInitialized() const { return initialized_; }

    // Read the database now; the fields stay as they are.
    int GetPlayerCoinFromDB();
    int GetPlayerGemFromDB();
    int GetPlayerTicketFromDB();
    // Store the value, mirror it in the field, return it.
    int SetPlayerCoinToDB(int value);
    int SetPlayerGemToDB(int value);
    int SetPlayerTicketToDB(int value);
    // Add to the stored amount (negative to spend): the new total, or -1 when it would
    // fall below 0, in which case nothing changes.
    int AddPlayerCoinToDB(int value);
    int AddPlayerGemToDB(int value);
    // Tickets have no lower bound.
    int AddPlayerTicketToDB(int value);

    LocalDateTime GetLastGiftDateTimeFromDB();
    void SetLastGiftDateTimeFromDB(LocalDateTime dateTime);

    void SetStatistic(const std::string& key, int value);
    int AddToStatistic(const std::string& key, int add);
    int GetStatistic(const std::string& key);

    // The earned achievement, or none.
    std::optional<PlayerAchievementModel> GetPlayerAchievement(const std::string& achievementId) const;
    void AddPlayerAchievement(const PlayerAchievementModel& playerAchievementData);

private:
    bool initialized_ = false;
};

}  // namespace tw
