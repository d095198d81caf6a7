#pragma once
// The champion catalogue (every champion the game offers, from the game database) and the
// player's owned champions (from the player database), each as a list and by id. Both are
// loaded at start-up through the asynchronous query runner; once the owned champions are in,
// the wallet and the template registry start. At run time it answers lookups, draws a random
// owned champion, builds the gacha candidates and adds newly obtained champions.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/AsyncQueryRunner.h"
#include "data/ChampionModel.h"
#include "data/PlayerChampionModel.h"
#include "platform/app/Singleton.h"

namespace tw {

// Row collectors of the two loading queries: the worker appends under the lock, the main
// thread takes the list over once the query has completed.
struct ChampionCallbackData {
    std::mutex lockobj;
    std::vector<ChampionModel> championList;
    void AddChampionData(ChampionModel championData);
};

struct PlayerChampionCallbackData {
    std::mutex lockobj;
    std::vector<PlayerChampionModel> playerChampionList;
    void AddChampionData(PlayerChampionModel championData);
};

class RepositoryManager final : public Singleton<RepositoryManager> {
public:
    RepositoryManager() = default;
    // A copy takes the file names only; the runner and the lists belong to one object.
    RepositoryManager(const RepositoryManager& other);
    ~RepositoryManager() override;

    std::unique_ptr<AsyncQueryRunner> runner;
    std::shared_ptr<AsyncConnection> asyncGameDB;
    std::shared_ptr<AsyncConnection> asyncPlayerDB;
    std::string gameDBFileName = "tumblewalk.db";
    std::string playerDBFileName = "player.db";
    std::shared_ptr<ChampionCallbackData> championData;
    std::shared_ptr<PlayerChampionCallbackData> playerChampionData;

    std::vector<ChampionModel> championList;  // ascending odr
    std::map<std::string, ChampionModel> championDictionary;
    std::vector<PlayerChampionModel> playerChampionList;  // row order, then acquisition order
    std::map<std::string, PlayerChampionModel> playerChampionDictionary;

    void VisitFields(FieldVisitor& v) override {
        v.Field("gameDBFileName", gameDBFileName);
        v.Field("playerDBFileName", playerDBFileName);
    }
    void OnDestroy() override;

    // Starts loading both lists and returns at once.
    void InitRepositoryManager();
    // True once both lists are in and the wallet has started.
    bool IsLoaded() const { return loaded_; }

    std::optional<ChampionModel> GetChampionData(const std::string& championId) const;
    // None means not owned.
    std::optional<PlayerChampionModel> GetPlayerChampionData(const std::string& championId) const;
    void AddPlayerChampionData(const PlayerChampionModel& playerChampionData, bool insertToDB);
    // Needs at least one owned champion.
    PlayerChampionModel GetRandomPlayerChampion() const;
    // Up to three champions the player does not own and at least one owned, shuffled.
    std::vector<ChampionModel> GetGachaCandidate() const;

    // The runner's callbacks. The step callbacks run on the worker and touch nothing but
    // the collector they are given.
    void ChampionSelectQueryCreated(std::shared_ptr<AsyncQuery> qr, QueryState state);
    static bool ChampionSelectStepCallback(AsyncQuery& qr, bool hasdata, const QueryState& state);
    void ChampionSelectComplete(std::shared_ptr<AsyncQuery> qr, QueryState state);
    void ChampionSelectQueryReleased(QueryState state);
    void PlayerChampionSelectQueryCreated(std::shared_ptr<AsyncQuery> qr, QueryState state);
    static bool PlayerChampionSelectStepCallback(AsyncQuery& qr, bool hasdata, const QueryState& state);
    void PlayerChampionSelectComplete(std::shared_ptr<AsyncQuery> qr, QueryState state);
    void PlayerChampionSelectQueryReleased(QueryState state);

private:
    void Settle();
    bool loaded_ = false;
};

}  // namespace tw
