#pragma once
// Owns the two SQLite files: the game database (the shipped catalogue, replaced at every
// launch) and the player database (the player's progress, copied once and then only changed
// here and by the query patches). Start-up puts both into the persistent data folder, carries
// new patches into the player file and runs them, and opens both; the accessors below then
// read and write them synchronously on the main thread.
//
// Every write is its own committed transaction before the accessor returns. Nothing throws:
// a failing statement is written to the developer log and the accessor returns its default.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/AchievementModel.h"
#include "data/LocalDateTime.h"
#include "data/PlayerAchievementModel.h"
#include "data/PlayerChampionModel.h"

namespace SQLite {
class Database;
}

namespace tw {

class DBManager {
public:
    DBManager();
    ~DBManager();
    DBManager(const DBManager&) = delete;
    DBManager& operator=(const DBManager&) = delete;

    std::string gameDBFileName = "tumblewalk.db";
    std::string playerDBFileName = "player.db";
    std::unique_ptr<SQLite::Database> playerDB;
    std::unique_ptr<SQLite::Database> gameDB;

    // Where the working copies live and where the shipped files come from.
    void SetFolders(std::string persistentDataPath, std::string assetPath);
    const std::string& persistentDataPath() const { return dataPath_; }
    const std::string& assetPath() const { return assetPath_; }
    // The local wall clock (the gift time and the names of set-aside files use it).
    void SetClock(std::function<std::chrono::system_clock::time_point()> now);
    LocalDateTime Now() const;

    std::string WorkingPath(const std::string& dbfilename) const;
    std::string AssetFilePath(const std::string& dbfilename) const;

    // --- start-up, one step at a time ---
    // Creates the data folder and makes sure files can be written there. On failure the
    // start-up must stop; startupError() then holds the message naming the folder.
    bool PrepareDataFolder();
    // Copies one shipped file into the data folder, unless it is there and not forced.
    void CopyFileFromAssets(const std::string& dbfilename, bool forceOverwrite);
    // Writes a working copy from the given bytes (the shipped file's content).
    bool WriteWorkingCopy(const std::string& dbfilename, const std::string& bytes);
    // A player file that cannot be read as the game expects is moved aside under a dated
    // name and replaced by a fresh copy of the shipped one. Never deletes it.
    void RecoverUnreadablePlayerDB();
    void CopyQueryPatchToPlayerDB();
    void ExcuteQueryPatchFromPlayerDB();
    void OpenDatabases();
    // All of the above in order, at once. False when the start-up must stop.
    bool InitDBManagerNow();

    bool IsReady() const { return playerDB != nullptr && gameDB != nullptr; }
    const std::string& startupError() const { return startupError_; }

    // --- accessors (valid once the databases are open) ---
    int GetPlayerCoin();
    int GetPlayerGem();
    int SetPlayerCoin(int value);
    int SetPlayerGem(int value);
    int SetPlayerTicket(int value);
    int GetPlayerTicket();
    LocalDateTime GetLastGiftDateTime();
    void SetLastGiftDateTime(LocalDateTime dateTime);
    void SetStatistic(const std::string& key, int value);
    int AddToStatistic(const std::string& key, int add);
    int GetStatistic(const std::string& key);
    void AddPlayerChampion(const PlayerChampionModel& playerChampionData);
    std::vector<AchievementModel> GetAchievements();
    std::vector<PlayerAchievementModel> GetPlayerAchievements();
    void AddPlayerAchievement(const PlayerAchievementModel& playerAchievementData);

    // Every key of the player table that holds an integer, in key order (for diagnostics).
    std::vector<std::pair<std::string, int>> GetAllPlayerIntegers();

private:
    struct PlayerRow {
        std::int64_t integerValue = 0;
        std::optional<std::string> stringValue;
    };
    std::optional<PlayerRow> SelectPlayerRow(const std::string& key);
    // UPDATE the key's integer; inserts the row when it is missing, so no write is lost.
    void WritePlayerInteger(const std::string& key, int value);
    void InsertPlayerInteger(const std::string& key, int value);
    int GetPlayerInteger(const std::string& key, const char* operation);
    // Why the player file cannot be used, or none when it can.
    std::optional<std::string> PlayerDBProblem(const std::string& path);
    bool CopyAssetQuietly(const std::string& dbfilename);

    std::string dataPath_;
    std::string assetPath_;
    std::function<std::chrono::system_clock::time_point()> now_;
    std::string startupError_;
};

}  // namespace tw
