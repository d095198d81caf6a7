#pragma once
// Owns the two SQLite files: the game database (the shipped catalogue, replaced at every
// launch) and the player database (the player's progress, copied once and then only changed
// here and by the query patches). Start-up puts both into the persistent data folder, carries
// new patches into the player file and runs them, and opens both; the accessors below then
// read and write them synchronously on the main thread.
//
// Every write is committed before the accessor returns. Nothing throws: a failing statement
// is written to the developer log and the accessor returns its default.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/AchievementModel.h"
#include "data/DailyAttempt.h"
#include "data/LocalDateTime.h"
#include "data/PlayerAchievementModel.h"
#include "data/PlayerChampionModel.h"
#include "platform/app/Singleton.h"

namespace SQLite {
class Database;
}

namespace tw {

class DBManager final : public Singleton<DBManager> {
public:
    DBManager();
    // A copy takes the file names only; connections belong to one object.
    DBManager(const DBManager& other);
    ~DBManager() override;

    std::string gameDBFileName = "tumblewalk.db";
    std::string playerDBFileName = "player.db";
    std::unique_ptr<SQLite::Database> playerDB;
    std::unique_ptr<SQLite::Database> gameDB;

    void VisitFields(FieldVisitor& v) override {
        v.Field("gameDBFileName", gameDBFileName);
        v.Field("playerDBFileName", playerDBFileName);
    }

    // --- start-up (timed sequences, started on this component) ---
    // The whole start-up of both files, ending with both connections open. When the data
    // folder cannot be used or a file cannot be opened it ends early; startupError() says why.
    Sequence InitDBManager();
    Sequence CopyFileFromAssetsToPersistanceFolder(std::string dbfilename, bool forceOverwrite);
    Sequence CopyQueryPatchToPlayerDBCo();
    Sequence ExcuteQueryPatchFromPlayerDBCo();

    // The steps of those sequences, each complete in itself.
    // Creates the data folder and makes sure files can be written there.
    bool PrepareDataFolder();
    // Writes a working copy from the shipped file's bytes; the old file is replaced in one
    // rename, so a crash leaves either the old file or the new one.
    bool WriteWorkingCopy(const std::string& dbfilename, const std::string& bytes);
    // Makes sure the player file can be used. A file SQLite reads and finds damaged (not a
    // database, corrupt, no table of the game's) is moved aside under a dated name and
    // replaced by a fresh copy of the shipped one; a table that is merely missing is recreated
    // from the shipped schema and the rest kept. A file that cannot be opened or written for
    // any other reason (permissions, a path too long) is left untouched and start-up stops:
    // returns false and startupError() names the file and the reason.
    bool RecoverUnreadablePlayerDB();
    void CopyQueryPatchToPlayerDB();
    void ExcuteQueryPatchFromPlayerDB();
    void OpenDatabases();

    bool IsReady() const { return playerDB != nullptr && gameDB != nullptr; }
    // Why start-up stopped (naming the folder or file), or empty.
    const std::string& startupError() const { return startupError_; }

    std::string persistentDataPath() const;
    std::string assetPath() const;
    std::string WorkingPath(const std::string& dbfilename) const;
    std::string AssetFilePath(const std::string& dbfilename) const;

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

    // The day's best daily attempt; none when the day has none yet (or its row is unreadable).
    std::optional<DailyAttemptModel> GetDailyAttempt(const std::string& date);
    // Keeps the attempt when it beats the day's best (or the day has none); true when kept.
    bool SetDailyAttemptIfBetter(const DailyAttemptModel& attempt);

    // Every key of the player table that holds an integer, in key order (for diagnostics).
    std::vector<std::pair<std::string, int>> GetAllPlayerIntegers();

    // The local wall clock, to the second.
    static LocalDateTime Now();

private:
    struct PlayerRow {
        std::int64_t integerValue = 0;
        std::optional<std::string> stringValue;
    };
    std::optional<PlayerRow> SelectPlayerRow(const std::string& key);
    // UPDATE the key's integer; inserts the row when it is missing, so no write is lost.
    void WritePlayerInteger(const std::string& key, int value);
    void InsertPlayerInteger(const std::string& key, int value);
    void WritePlayerText(const std::string& key, const std::string& text);
    int GetPlayerInteger(const std::string& key, const char* operation);
    int SetPlayerInteger(const std::string& key, int value, const char* operation);
    // What start-up finds in the player file.
    struct PlayerDBCheck {
        enum class Verdict { usable, damaged, unusable } verdict = Verdict::usable;
        std::string reason;                       // for damaged and unusable
        std::vector<std::string> missingTables;   // for usable: to recreate
    };
    PlayerDBCheck CheckPlayerDB(const std::string& path);
    bool RecreateMissingTables(const std::string& path, const std::vector<std::string>& tables);
    void MovePlayerDBAside(const std::string& path, const std::string& problem);
    bool CopyAssetNow(const std::string& dbfilename);

    std::string startupError_;
};

}  // namespace tw
