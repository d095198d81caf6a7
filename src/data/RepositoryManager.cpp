/*
 * Loads the champion catalogue and the player's owned champions from two databases, then answers
 * lookups and draws from memory. Each load is a chain of callbacks: prepare, step through the
 * rows, complete, release. A shared collector travels along the chain as the query state, filled
 * on the worker and emptied on the main thread. The end of the player chain starts the wallet and
 * the template registry and marks the repository as loaded, so lookups made earlier can find
 * nothing.
 */
#include "data/RepositoryManager.h"

#include <utility>

#include "data/DBManager.h"
#include "data/PlayerManager.h"
#include "data/StartupHooks.h"
#include "platform/log/DevLog.h"
#include "platform/random/Random.h"
#include "platform/random/Utils.h"

namespace tw {

namespace {

// The sort gives championList its ascending order, and a row whose use is not 1 never enters the
// catalogue.
constexpr const char* kChampionQuery = "SELECT * FROM champion WHERE use = 1 ORDER BY odr;";
constexpr const char* kPlayerChampionQuery = "SELECT * FROM champion;";
constexpr std::size_t kGachaCandidates = 4;
constexpr std::size_t kMostNewCandidates = 3;

// The pointer form of any_cast gives null for a state of another type instead of throwing. The
// result is a shared copy, so the collector stays alive while the caller uses it.
template <class T>
std::shared_ptr<T> Collector(const QueryState& state) {
    const auto* collector = std::any_cast<std::shared_ptr<T>>(&state);
    return collector ? *collector : nullptr;
}

}  // namespace

void ChampionCallbackData::AddChampionData(ChampionModel record) {
    std::lock_guard lock(lockobj);
    championList.push_back(std::move(record));
}

void PlayerChampionCallbackData::AddChampionData(PlayerChampionModel record) {
    std::lock_guard lock(lockobj);
    playerChampionList.push_back(std::move(record));
}

RepositoryManager::RepositoryManager(const RepositoryManager& other)
    : Singleton<RepositoryManager>(other), gameDBFileName(other.gameDBFileName),
      playerDBFileName(other.playerDBFileName) {}

// Runs before the members are destroyed; after OnDestroy it is a second Shutdown of the same
// runner.
RepositoryManager::~RepositoryManager() {
    if (runner) runner->Shutdown();
}

void RepositoryManager::OnDestroy() {
    // The worker stops before this object goes; callbacks still queued are dropped with it.
    if (runner) runner->Shutdown();
}

// --- loading ------------------------------------------------------------------------

void RepositoryManager::InitRepositoryManager() {
    Log("RepositoryManager.InitRepositoryManager()");
    App& app = App::Current();
    // A repeated call keeps the existing runner but opens both databases and prepares both queries
    // again.
    if (!runner) {
        App* target = &app;
        // This function hands work from the runner to the app's queue. It holds a plain pointer,
        // so the app must outlive the runner.
        runner = std::make_unique<AsyncQueryRunner>([target](std::function<void()> work) { target->Post(std::move(work)); });
    }
    const std::string folder = app.persistentDataPath();
    // The runner drops every callback once it shuts down, which happens before this object
    // is freed, so the callbacks may hold on to `this`.
    asyncGameDB = runner->Open(folder + "/" + gameDBFileName);
    championData = std::make_shared<ChampionCallbackData>();
    asyncGameDB->Prepare(
        kChampionQuery, [this](std::shared_ptr<AsyncQuery> qr, QueryState state) { ChampionSelectQueryCreated(std::move(qr), std::move(state)); },
        championData);
    asyncPlayerDB = runner->Open(folder + "/" + playerDBFileName);
    playerChampionData = std::make_shared<PlayerChampionCallbackData>();
    asyncPlayerDB->Prepare(
        kPlayerChampionQuery,
        [this](std::shared_ptr<AsyncQuery> qr, QueryState state) { PlayerChampionSelectQueryCreated(std::move(qr), std::move(state)); },
        playerChampionData);
    Settle();
}

// Called last by each step that queues a request; called any earlier, it would not wait for that
// request.
void RepositoryManager::Settle() {
    // The worker finishes each request before the frame that made it ends, and its answer
    // arrives at the start of the next frame: loading takes the same frames on every
    // machine, so a scripted run replays frame for frame. The queries take milliseconds.
    runner->WaitIdle();
}

// Passes the collector on as the state, so the step callback and the completion both work on the
// list that was given to Prepare.
void RepositoryManager::ChampionSelectQueryCreated(std::shared_ptr<AsyncQuery> qr, QueryState state) {
    asyncGameDB->Step(
        std::move(qr), &RepositoryManager::ChampionSelectStepCallback,
        [this](std::shared_ptr<AsyncQuery> done, QueryState s) { ChampionSelectComplete(std::move(done), std::move(s)); },
        std::move(state));
    Settle();
}

// Runs on the worker, so it is static and reaches no repository field. True means a row was taken;
// the end of the data or a foreign state gives false.
bool RepositoryManager::ChampionSelectStepCallback(AsyncQuery& qr, bool hasdata, const QueryState& state) {
    if (!hasdata) return false;
    const auto collector = Collector<ChampionCallbackData>(state);
    if (!collector) return false;
    // The arguments go by position, so a swap of two neighbouring flags or numbers would still
    // compile. A flag is true for exactly 1: a stored 0 or 2 both read as false.
    collector->AddChampionData(ChampionModel(
        qr.GetText("championId"), qr.GetText("category"), qr.GetText("theme"), qr.GetText("name"),
        qr.GetText("description"), qr.GetInt("startingHp"), qr.GetInt("maxHp"), qr.GetInt("speed"),
        qr.GetInt("step"), qr.GetInt("isGachable") == 1, qr.GetInt("isBuyable") == 1, qr.GetInt("isHidden") == 1,
        qr.GetInt("isInApp") == 1, qr.GetInt("odr"), qr.GetInt("use") == 1, qr.GetInt("price")));
    return true;
}

// Moves the rows out of the collector under its lock, then rebuilds the index. With a foreign
// state the old list stays and the index is rebuilt from it.
void RepositoryManager::ChampionSelectComplete(std::shared_ptr<AsyncQuery> qr, QueryState state) {
    if (const auto collector = Collector<ChampionCallbackData>(state)) {
        std::lock_guard lock(collector->lockobj);
        championList = std::move(collector->championList);
    }
    championDictionary.clear();
    // The map holds copies, so a later change to a list element does not show in lookups. If an id
    // came twice, emplace would keep the first row.
    for (const ChampionModel& row : championList) championDictionary.emplace(row.championId, row);
    asyncGameDB->Release(std::move(qr), [this](QueryState s) { ChampionSelectQueryReleased(std::move(s)); }, {});
    Settle();
}

// Drops the repository's own hold on the collector, whose rows have already been moved out.
void RepositoryManager::ChampionSelectQueryReleased(QueryState /*state*/) { championData = nullptr; }

void RepositoryManager::PlayerChampionSelectQueryCreated(std::shared_ptr<AsyncQuery> qr, QueryState state) {
    asyncPlayerDB->Step(
        std::move(qr), &RepositoryManager::PlayerChampionSelectStepCallback,
        [this](std::shared_ptr<AsyncQuery> done, QueryState s) { PlayerChampionSelectComplete(std::move(done), std::move(s)); },
        std::move(state));
    Settle();
}

bool RepositoryManager::PlayerChampionSelectStepCallback(AsyncQuery& qr, bool hasdata, const QueryState& state) {
    if (!hasdata) return false;
    const auto collector = Collector<PlayerChampionCallbackData>(state);
    if (!collector) return false;
    collector->AddChampionData(PlayerChampionModel(qr.GetText("championId"), qr.GetInt("exp"), qr.GetInt("costume")));
    return true;
}

// Same hand-over as for the catalogue, but playerChampionList follows the order in which the
// database returned the rows, as its query has no sort.
void RepositoryManager::PlayerChampionSelectComplete(std::shared_ptr<AsyncQuery> qr, QueryState state) {
    if (const auto collector = Collector<PlayerChampionCallbackData>(state)) {
        std::lock_guard lock(collector->lockobj);
        playerChampionList = std::move(collector->playerChampionList);
    }
    playerChampionDictionary.clear();
    for (const PlayerChampionModel& row : playerChampionList) playerChampionDictionary.emplace(row.championId, row);
    asyncPlayerDB->Release(std::move(qr), [this](QueryState s) { PlayerChampionSelectQueryReleased(std::move(s)); }, {});
    Settle();
}

// Last link of the player chain. The wallet starts first, then the template registry, and loaded_
// is set after both, because the splash opens the play scene as soon as IsLoaded is true. A
// missing PlayerManager or an empty hook is skipped and does not hold up loading.
void RepositoryManager::PlayerChampionSelectQueryReleased(QueryState /*state*/) {
    playerChampionData = nullptr;
    Log("RepositoryManager.InitRepositoryManager():finished");
    if (PlayerManager* player = PlayerManager::Instance()) player->InitPlayerManager();
    if (Hooks().initPrefabManager) Hooks().initPrefabManager();
    loaded_ = true;
}

// --- lookups ------------------------------------------------------------------------

std::optional<ChampionModel> RepositoryManager::GetChampionData(const std::string& championId) const {
    const auto it = championDictionary.find(championId);
    if (it == championDictionary.end()) return std::nullopt;
    return it->second;
}

std::optional<PlayerChampionModel> RepositoryManager::GetPlayerChampionData(const std::string& championId) const {
    const auto it = playerChampionDictionary.find(championId);
    if (it == playerChampionDictionary.end()) return std::nullopt;
    return it->second;
}

// Updates the list, the statistic and the index in memory order; the database row is written only
// when insertToDB is true.
void RepositoryManager::AddPlayerChampionData(const PlayerChampionModel& record, bool insertToDB) {
    Log("RepositoryManager.AddPlayerChampionData(" + record.championId + ")");
    playerChampionList.push_back(record);
    // Counted after the push, so the new champion is included: with 4 owned before, the statistic
    // becomes 5.
    const int count = static_cast<int>(playerChampionList.size());
    if (PlayerManager* player = PlayerManager::Instance()) player->SetStatistic("championCount", count);
    Log("championCount: " + std::to_string(count));
    playerChampionDictionary.insert_or_assign(record.championId, record);
    if (insertToDB) {
        if (DBManager* db = DBManager::Instance()) db->AddPlayerChampion(record);
    }
}

// With nothing owned it logs and returns a default-built record, so a caller has to check for that
// case.
PlayerChampionModel RepositoryManager::GetRandomPlayerChampion() const {
    if (playerChampionList.empty()) {
        Log("RepositoryManager.GetRandomPlayerChampion(): the player owns no champion");
        return {};
    }
    // The size is passed as the upper bound and the result is used as an index, so Range must
    // exclude it: 3 owned champions need 0, 1 or 2.
    const int index = Random::Range(0, static_cast<int>(playerChampionList.size()));
    return playerChampionList[static_cast<std::size_t>(index)];
}

// Splits the gachable champions into owned and fresh, then fills up to four places. With 5 fresh
// and 6 owned it gives 3 fresh and 1 owned; with 2 fresh and 6 owned, 2 and 2; with 1 of each,
// just those 2.
std::vector<ChampionModel> RepositoryManager::GetGachaCandidate() const {
    std::vector<ChampionModel> owned;
    std::vector<ChampionModel> fresh;
    for (const ChampionModel& row : championList) {
        if (!row.isGachable) continue;
        (GetPlayerChampionData(row.championId) ? owned : fresh).push_back(row);
    }
    // Shuffling both groups first makes taking elements from the front a random pick without
    // repeats.
    Utils::Shuffle(owned);
    Utils::Shuffle(fresh);

    std::vector<ChampionModel> result;
    // More than 2 means at least 3, which keeps the iterator range of kMostNewCandidates inside
    // the vector.
    if (fresh.size() > 2) {
        result.assign(fresh.begin(), fresh.begin() + kMostNewCandidates);
        if (!owned.empty()) result.push_back(owned.front());
    } else {
        result = fresh;
        for (std::size_t i = 0; i < owned.size() && result.size() < kGachaCandidates; ++i) result.push_back(owned[i]);
    }
    // Without this last shuffle the fresh champions would come first and their places would give
    // them away.
    Utils::Shuffle(result);
    return result;
}

}  // namespace tw
