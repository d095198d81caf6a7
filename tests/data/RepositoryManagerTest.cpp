/*
 * Runs the repository's load against database files, then checks how it adds owned champions and
 * draws from them. A loading test may edit the shipped databases first, then builds a
 * RepositoryLaunch, which steps its app until the databases are ready, and calls Load(), which
 * steps on until the repository reports that it has loaded. Results arrive with the app's frames,
 * so a test that does not step sees empty lists. The gacha tests use no database and fill the
 * repository's public lists and dictionary by hand before drawing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DataTestSupport.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "data/StartupHooks.h"

namespace tw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::SizeIs;

// An app with the databases ready and the managers the repository talks to.
class RepositoryLaunch {
public:
    // The databases are brought up here but the repository is left unloaded, so a test can set
    // hooks or look at the state before Load(). If the start-up sequence does not end in time, or
    // ends without the databases being ready, ready stays false, so tests assert it first.
    explicit RepositoryLaunch(const DataFolders& folders) : app(folders.Config()) {
        db = app.CreateObject("DBManager")->AddComponent<DBManager>();
        player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
        repository = app.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
        const SequenceHandle startup = db->StartSequence(db->InitDBManager());
        ready = StepUntil(app, [&] { return !db->IsRunning(startup); }, 600) && db->IsReady();
    }
    bool Load() {
        repository->InitRepositoryManager();
        return StepUntil(app, [&] { return repository->IsLoaded(); });
    }
    std::vector<std::string> Catalogue() const {
        std::vector<std::string> ids;
        for (const ChampionModel& row : repository->championList) ids.push_back(row.championId);
        return ids;
    }
    std::vector<std::string> Owned() const {
        std::vector<std::string> ids;
        for (const PlayerChampionModel& row : repository->playerChampionList) ids.push_back(row.championId);
        return ids;
    }

    App app;
    DBManager* db = nullptr;
    PlayerManager* player = nullptr;
    RepositoryManager* repository = nullptr;
    bool ready = false;
};

TEST(RepositoryLoading, TheCatalogueHoldsTheRowsInUseInOrder) {
    DataFolders folders;
    // One row out of use, one with a use that is not 1, one with a flag that is not 1.
    Execute(folders.shippedGameDB(),
            "UPDATE champion SET use = 0 WHERE championId = 'amazon';"
            "UPDATE champion SET use = 2 WHERE championId = 'yeti';"
            "UPDATE champion SET isGachable = 2, isHidden = 2 WHERE championId = 'babarian';"
            "UPDATE champion SET odr = 0 WHERE championId = 'paladin';");
    RepositoryLaunch launch(folders);
    ASSERT_TRUE(launch.ready);
    ASSERT_TRUE(launch.Load());

    // The expected ids come from the app's game database by the same rule the load follows. The
    // check on paladin adds a fixed point: its odr of 0 must put it first.
    const auto expected = QueryColumn(folders.gameDB(), "SELECT championId FROM champion WHERE use = 1 ORDER BY odr");
    EXPECT_THAT(launch.Catalogue(), ElementsAreArray(expected));
    EXPECT_EQ(launch.Catalogue().front(), "paladin");
    EXPECT_FALSE(launch.repository->GetChampionData("amazon"));
    EXPECT_FALSE(launch.repository->GetChampionData("yeti"));
    // Equal sizes mean that no listed id is repeated and that the rows left out of the list are
    // not in the dictionary either.
    EXPECT_EQ(launch.repository->championDictionary.size(), launch.repository->championList.size());

    const auto babarian = launch.repository->GetChampionData("babarian");
    ASSERT_TRUE(babarian);
    // Both flags are stored as 2, and a flag counts as set when it is exactly 1, so they read as
    // false while the row itself, with use still 1, is loaded.
    EXPECT_FALSE(babarian->isGachable);
    EXPECT_FALSE(babarian->isHidden);
}

TEST(RepositoryLoading, EveryColumnOfARowArrives) {
    DataFolders folders;
    // The six numbers differ (2, 5, 4, 3, 50, 77), as do the four texts, so two of those columns
    // swapped while reading would fail a check below.
    Execute(folders.shippedGameDB(),
            "INSERT INTO champion (odr, championId, name, category, theme, startingHp, maxHp, speed, step, isGachable,"
            " isBuyable, isHidden, isInApp, use, price, description) VALUES"
            " (50, 'probe', 'Probe', 'Tester', 'snow', 2, 5, 4, 3, 1, 1, 1, 1, 1, 77, 'Checks every column.')");
    RepositoryLaunch launch(folders);
    ASSERT_TRUE(launch.ready && launch.Load());
    const auto probe = launch.repository->GetChampionData("probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->name, "Probe");
    EXPECT_EQ(probe->category, "Tester");
    EXPECT_EQ(probe->theme, "snow");
    EXPECT_EQ(probe->description, "Checks every column.");
    EXPECT_EQ(probe->startingHp, 2);
    EXPECT_EQ(probe->maxHp, 5);
    EXPECT_EQ(probe->speed, 4);
    EXPECT_EQ(probe->step, 3);
    EXPECT_TRUE(probe->isGachable && probe->isBuyable && probe->isHidden && probe->isInApp && probe->use);
    EXPECT_EQ(probe->order, 50);
    EXPECT_EQ(probe->price, 77);
}

TEST(RepositoryLoading, OwnedChampionsComeInRowOrderAndThenStartTheWalletAndTheTemplates) {
    DataFolders folders;
    // The two rows are stored after the starter, with pengo before amazon, so an alphabetical sort
    // would give amazon, kobble, pengo and fail the check on Owned().
    Execute(folders.shippedPlayerDB(),
            "INSERT INTO champion (championId, exp, costume) VALUES ('pengo', 0, 0), ('amazon', 3, 1)");
    RepositoryLaunch launch(folders);
    ASSERT_TRUE(launch.ready);

    // The template registry needs the whole catalogue and the wallet when it starts.
    std::size_t catalogueWhenTemplatesStart = 0;
    bool walletWhenTemplatesStart = false;
    // The hook records what exists at the moment the templates start; after Load() both values
    // would look right whatever the order of the steps had been. It has to be set before Load().
    Hooks().initPrefabManager = [&] {
        catalogueWhenTemplatesStart = launch.repository->championList.size();
        walletWhenTemplatesStart = launch.player->IsInitialized();
    };
    EXPECT_FALSE(launch.player->IsInitialized());
    ASSERT_TRUE(launch.Load());

    EXPECT_THAT(launch.Owned(), ElementsAre("kobble", "pengo", "amazon"));
    const auto amazon = launch.repository->GetPlayerChampionData("amazon");
    ASSERT_TRUE(amazon);
    EXPECT_EQ(amazon->exp, 3);
    EXPECT_EQ(amazon->costume, 1);
    EXPECT_FALSE(launch.repository->GetPlayerChampionData("babarian"));

    EXPECT_EQ(catalogueWhenTemplatesStart,
              static_cast<std::size_t>(QueryInt(folders.gameDB(), "SELECT count(*) FROM champion WHERE use = 1")));
    EXPECT_TRUE(walletWhenTemplatesStart);
    EXPECT_EQ(launch.player->ticket, 10);
    EXPECT_FALSE(launch.repository->championData);
    EXPECT_FALSE(launch.repository->playerChampionData);
    EXPECT_THAT(Matching(launch.app.log().Lines(), {"RepositoryManager.InitRepositoryManager():finished"}), SizeIs(1));
}

TEST(RepositoryLoading, NothingArrivesUntilFramesRun) {
    DataFolders folders;
    RepositoryLaunch launch(folders);
    ASSERT_TRUE(launch.ready);
    launch.repository->InitRepositoryManager();
    // The real sleep gives a background read time to finish. The list must still be empty, because
    // results are handed over while the app steps and no frame has run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(launch.repository->championList.empty());
    EXPECT_FALSE(launch.repository->IsLoaded());
    ASSERT_TRUE(StepUntil(launch.app, [&] { return launch.repository->IsLoaded(); }));
}

TEST(RepositoryLoading, LoadingTakesTheSameFramesEveryTime) {
    // Scripted runs replay frame for frame, however fast the machine's disk is.
    DataFolders folders;
    std::set<int> frames;
    for (int attempt = 0; attempt < 4; ++attempt) {
        RepositoryLaunch launch(folders);
        ASSERT_TRUE(launch.ready);
        launch.repository->InitRepositoryManager();
        // Counts the frames until the load is done, giving up at 100. If the four launches take 12
        // frames each, the set holds the single value 12; one launch with 13 would make it two.
        int n = 0;
        for (; n < 100 && !launch.repository->IsLoaded(); ++n) launch.app.Step(kFrame);
        frames.insert(n);
    }
    EXPECT_THAT(frames, SizeIs(1));
    // Four launches that gave up would also leave one value, 100, so the limit is ruled out
    // separately.
    EXPECT_LT(*frames.begin(), 100);
}

TEST(RepositoryLoading, AnAppThatEndsWhileLoadingShutsTheWorkerDownCleanly) {
    DataFolders folders;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The launch is destroyed at the end of each pass, after 0, 1, 2, 3 or 4 frames of
        // loading, and a crash or hang there is what would fail the test. The folders are shared,
        // so the next pass also shows that the databases open again.
        RepositoryLaunch launch(folders);
        ASSERT_TRUE(launch.ready);
        launch.repository->InitRepositoryManager();
        StepFrames(launch.app, attempt);  // end at a different point each time
    }
}

// --- adding and drawing owned champions ---------------------------------------------------

class RepositoryLoaded : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(launch.ready && launch.Load()); }
    // The order of these members matters: launch is built from folders, and repository is taken
    // from launch. They are destroyed in reverse, so the app ends before its folders object does.
    DataFolders folders;
    RepositoryLaunch launch{folders};
    RepositoryManager& repository = *launch.repository;
};

TEST_F(RepositoryLoaded, AnAddedChampionIsOwnedCountedAndStored) {
    const int rows = QueryInt(folders.playerDB(), "SELECT count(*) FROM champion");
    repository.AddPlayerChampionData(PlayerChampionModel("sorceress", 0, 0), true);

    const auto owned = repository.GetPlayerChampionData("sorceress");
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->championId, "sorceress");
    EXPECT_THAT(launch.Owned(), ElementsAre("kobble", "sorceress"));
    // One addition gives 2 because the statistic holds the number of champions owned, and the
    // starter counts.
    EXPECT_EQ(launch.player->GetStatistic("championCount"), 2);
    EXPECT_EQ(QueryInt(folders.playerDB(), "SELECT count(*) FROM champion"), rows + 1);
    EXPECT_EQ(QueryInt(folders.playerDB(), "SELECT count(*) FROM champion WHERE championId = 'sorceress'"), 1);
    const auto log = launch.app.log().Lines();
    EXPECT_THAT(Matching(log, {"RepositoryManager.AddPlayerChampionData(sorceress)"}), SizeIs(1));
    EXPECT_THAT(Matching(log, {"championCount: 2"}), SizeIs(1));
}

TEST_F(RepositoryLoaded, AChampionAddedWithoutStoringStaysOutOfTheFile) {
    repository.AddPlayerChampionData(PlayerChampionModel("amazon", 0, 0), false);
    EXPECT_TRUE(repository.GetPlayerChampionData("amazon"));
    EXPECT_EQ(QueryInt(folders.playerDB(), "SELECT count(*) FROM champion WHERE championId = 'amazon'"), 0);
}

TEST_F(RepositoryLoaded, ARandomOwnedChampionWithOnlyOneOwnedIsThatOne) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(repository.GetRandomPlayerChampion().championId, "kobble");
}

TEST_F(RepositoryLoaded, ARandomOwnedChampionReachesEveryOwnedOne) {
    repository.AddPlayerChampionData(PlayerChampionModel("amazon", 0, 0), true);
    repository.AddPlayerChampionData(PlayerChampionModel("paladin", 0, 0), true);
    std::set<std::string> drawn;
    // If the draw is even, the chance that 200 draws miss one of three champions is below one in a
    // billion. The set sorts the ids, so the expected names are alphabetical, not in the order of
    // adding.
    for (int i = 0; i < 200; ++i) drawn.insert(repository.GetRandomPlayerChampion().championId);
    EXPECT_THAT(drawn, ElementsAre("amazon", "kobble", "paladin"));
}

// --- gacha candidates ----------------------------------------------------------------------

struct GachaMix {
    const char* name;
    int gachable;                 // catalogue champions g0, g1, ... that can be drawn
    std::vector<int> owned;       // which of them the player owns
    // A draw has four places. New champions take up to three and owned ones fill the rest: with 7
    // drawable and 5 owned, 2 are unowned, so 2 new and 2 owned are expected; with 10 drawable and
    // 1 owned, the limit gives 3 and 1.
    std::size_t expectedNew;
    std::size_t expectedOwned;
};

class GachaCandidates : public ::testing::TestWithParam<GachaMix> {
protected:
    void SetUp() override {
        const GachaMix& mix = GetParam();
        // Champions the machine never offers, one of them owned.
        repository->championList.push_back(ChampionModel("reward", "", "", "", "", 1, 1, 1, 1, false, false, false,
                                                         false, 0, true, 0));
        repository->championList.push_back(ChampionModel("shop", "", "", "", "", 1, 1, 1, 1, false, true, false,
                                                         false, 0, true, 0));
        // Owning a champion that cannot be drawn checks that the owned candidates are filtered by
        // isGachable too.
        OwnDirectly("reward");
        for (int i = 0; i < mix.gachable; ++i)
            repository->championList.push_back(
                ChampionModel("g" + std::to_string(i), "", "", "", "", 1, 1, 1, 1, true, false, false, false, i + 1, true, 0));
        for (int i : mix.owned) OwnDirectly("g" + std::to_string(i));
    }
    // The list and the dictionary are separate, so both get an entry. AddPlayerChampionData() also
    // updates the player's statistic, and this app has no PlayerManager.
    void OwnDirectly(const std::string& id) {
        repository->playerChampionList.emplace_back(id, 0, 0);
        repository->playerChampionDictionary[id] = PlayerChampionModel(id, 0, 0);
    }
    bool Owns(const std::string& id) const { return repository->playerChampionDictionary.contains(id); }

    static AppConfig Seeded(const TempDir& dir) {
        AppConfig config;
        config.dataDir = dir.path().string();
        // A fixed seed repeats the same random picks in each run, so the coverage checks on 60
        // draws do not come and go.
        config.seed = 11;
        return config;
    }

    TempDir dir;
    App app{Seeded(dir)};
    RepositoryManager* repository = app.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
};

TEST_P(GachaCandidates, OfferAsManyNewChampionsAsPossibleButAtMostThreeAndAlwaysAnOwnedOne) {
    const GachaMix& mix = GetParam();
    std::set<std::string> seenNew;
    std::set<std::size_t> ownedPositions;
    for (int draw = 0; draw < 60; ++draw) {
        const auto candidates = repository->GetGachaCandidate();
        std::set<std::string> ids;
        std::size_t fresh = 0, owned = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const std::string& id = candidates[i].championId;
            ids.insert(id);
            ASSERT_TRUE(candidates[i].isGachable) << id;
            if (Owns(id)) {
                ++owned;
                ownedPositions.insert(i);
            } else {
                ++fresh;
                seenNew.insert(id);
            }
        }
        ASSERT_EQ(ids.size(), candidates.size()) << "a champion offered twice";
        ASSERT_EQ(fresh, mix.expectedNew);
        ASSERT_EQ(owned, mix.expectedOwned);
    }
    // Random picks and a random order: every unowned one turns up, the owned one moves about.
    const std::size_t unowned = static_cast<std::size_t>(mix.gachable) - mix.owned.size();
    EXPECT_EQ(seenNew.size(), unowned);
    if (mix.expectedOwned > 0 && mix.expectedNew > 0) {
        EXPECT_GT(ownedPositions.size(), 1u);
    }
}

// Owned entries are indexes, so {0, 3} means g0 and g3. The last argument names the tests, and
// GoogleTest wants those names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Mixes, GachaCandidates,
    ::testing::Values(GachaMix{"TenDrawableOneOwned", 10, {0}, 3, 1},
                      GachaMix{"ThreeUnownedOneOwned", 4, {2}, 3, 1},
                      GachaMix{"TwoUnownedTwoOwned", 4, {0, 3}, 2, 2},
                      GachaMix{"TwoUnownedManyOwned", 7, {0, 1, 2, 3, 4}, 2, 2},
                      GachaMix{"OneUnownedManyOwned", 6, {0, 1, 2, 3, 4}, 1, 3},
                      GachaMix{"AllOwned", 6, {0, 1, 2, 3, 4, 5}, 0, 4}),
    [](const ::testing::TestParamInfo<GachaMix>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tw::test
