// A reset builds a fresh run in the state main: counters cleared, HUD redrawn, a new champion
// from its template on (0,0) facing down, the camera rig waiting over it, the pause button
// back and the last run's tombstone gone; what belongs to the player stays.
#include "core/ChampionFixture.h"
#include "data/GameManager.h"
#include "data/UISizeType.h"
#include "path/PrefabManager.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/Math.h"

namespace tw::test {
namespace {

class Reset : public ChampionScene {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
        player->coin = 120;
        player->gem = 8;

        // Two champions the reset can make: the fixture's and another of the same row shape.
        auto* repo = RepositoryManager::Instance();
        ChampionModel other = Row();
        other.championId = "other";
        repo->championDictionary["other"] = other;
        prefabs = app.CreateObject("PrefabManager")->AddComponent<PrefabManager>();
        for (const char* id : {"testy", "other"}) {
            GameObject* t = app.CreateTemplate(id);
            t->AddComponent<ChampionComponent>()->championId = id;
            prefabs->championDictionary[id] = t;
        }
        GameManager::SetLastPlayChampion("testy");

        rig = MakeRig("Rig");
        deathRig = MakeRig("DeathRig");
        pm->cameraController = rig;
        pm->deathCameraController = deathRig;

        pause = app.CreateObject("PausePanel")->AddComponent<PausePanel>();
        pause->button_pause = app.CreateObject("pause")->AddComponent<Button>();
        pm->pausePanel = pause;
        panel = app.CreateObject("GameOverPanel")->AddComponent<GameOverPanel>();
        pm->gameOverPanel = panel;

        UIManager* ui = pm->uiManager.Get();
        ui->text_score = app.CreateObject("score")->AddComponent<Text>();
        ui->text_kill = app.CreateObject("kill")->AddComponent<Text>();
        ui->text_distance = app.CreateObject("distance")->AddComponent<Text>();
        ui->animator_score = app.CreateObject("bigscore")->AddComponent<Animator>();
    }

    CameraController* MakeRig(const char* name) {
        GameObject* root = app.CreateObject(name);
        CameraController* c = root->AddComponent<CameraController>();
        c->pivot = app.CreateObject("Pivot", root);
        c->mainCamera = app.CreateObject("Camera", c->pivot.Get())->AddComponent<Camera>();
        return c;
    }

    // A run in the middle of things, as a reset finds it.
    void Dirty() {
        pm->playSceneState = PlaySceneState::gameover;
        pm->score = 61;
        pm->addCoin = 9;
        pm->addGem = 2;
        pm->time = 30.0f;
        pm->distance = 4;
        pm->kill = 1;
        pm->isStarted = true;
        pm->isClear = true;
        pm->useTicket = true;
        pm->playMode = PlayMode::infinity;
        pause->isPaused = true;
        pause->ShowPauseButton(false);
        panel->watchTicketAds = true;
        rig->transform().SetPosition(glm::vec3(12.5f, 0.0f, 3.5f));
        rig->SetRotation(kIdentity);
        rig->SetCameraSize(3.0f);
        pm->uiManager->text_score->text = "61";
    }

    PlayerManager* player = nullptr;
    PrefabManager* prefabs = nullptr;
    CameraController* rig = nullptr;
    CameraController* deathRig = nullptr;
    PausePanel* pause = nullptr;
    GameOverPanel* panel = nullptr;
};

TEST_F(Reset, BuildsAFreshRunInTheMainState) {
    Dirty();
    const Ref<ChampionComponent> old(champion);
    pm->ResetGame();

    EXPECT_EQ(pm->playSceneState, PlaySceneState::main);
    EXPECT_EQ(pm->score, 0);
    EXPECT_EQ(pm->addCoin, 0);
    EXPECT_EQ(pm->addGem, 0);
    EXPECT_FLOAT_EQ(pm->time, 0.0f);
    EXPECT_EQ(pm->distance, 0);
    EXPECT_EQ(pm->kill, 0);
    EXPECT_FALSE(pm->isStarted);
    EXPECT_FALSE(pm->isClear);
    EXPECT_FALSE(pause->isPaused);
    EXPECT_TRUE(pause->button_pause->gameObject().activeSelf());
    EXPECT_FALSE(panel->watchTicketAds);
    // What is not the run's stays.
    EXPECT_TRUE(pm->useTicket);
    EXPECT_EQ(pm->playMode, PlayMode::infinity);

    // The HUD: the wallet as stored, counters and score at zero.
    const UIManager* ui = pm->uiManager.Get();
    EXPECT_EQ(coinText->text, "120");
    EXPECT_EQ(gemText->text, "8");
    EXPECT_EQ(ui->text_score->text, "0");
    EXPECT_EQ(ui->text_score->color, Color::White());
    EXPECT_EQ(ui->text_kill->text, "0");
    EXPECT_EQ(ui->text_distance->text, "0");

    // A new champion from the last played one's template, idle on (0,0) facing the player.
    ChampionComponent* fresh = pm->champion.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.Get());
    EXPECT_EQ(fresh->championId, "testy");
    EXPECT_EQ(fresh->origin, Node(0, 0));
    EXPECT_EQ(fresh->direction, Direction::down);
    EXPECT_EQ(fresh->currentHp, 3);
    StepFrames(app, 1);
    EXPECT_FALSE(old) << "the old champion is destroyed";

    // Both rigs follow the new champion; the main one waits over (0,0) at the main angle.
    EXPECT_EQ(rig->champion.Get(), fresh);
    EXPECT_EQ(deathRig->champion.Get(), fresh);
    const glm::vec3 p = rig->transform().position();
    EXPECT_NEAR(p.x, 0.5f, 0.05f);
    EXPECT_NEAR(p.z, 0.5f, 0.05f);
    const glm::quat expected = Euler(rig->mainAngle);
    EXPECT_NEAR(std::abs(glm::dot(rig->pivot->transform.rotation(), expected)), 1.0f, 1e-4f);
}

struct SizeCase {
    UISizeType size;
    float waiting;

    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << static_cast<int>(c.size); }
};

class ResetCameraSize : public Reset, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ResetCameraSize, WaitsAtTheSizeOfTheUi) {
    GameManager::SetUISizeType(GetParam().size);
    Dirty();
    pm->ResetGame();
    EXPECT_FLOAT_EQ(rig->CameraSize(), GetParam().waiting);
    GameManager::SetUISizeType(UISizeType::small);
}

INSTANTIATE_TEST_SUITE_P(Run, ResetCameraSize,
                         ::testing::Values(SizeCase{UISizeType::small, 6.0f}, SizeCase{UISizeType::medium, 8.0f},
                                           SizeCase{UISizeType::large, 9.0f}));

TEST_F(Reset, TakesTheLastPlayedChampionOrARandomOwnedOne) {
    const std::string chosen = pm->championId;
    GameManager::SetLastPlayChampion("other");
    pm->ResetGame();
    ASSERT_TRUE(pm->champion);
    EXPECT_EQ(pm->champion->championId, "other");
    EXPECT_EQ(pm->championId, chosen) << "the reset leaves the chosen id alone";

    RepositoryManager::Instance()->playerChampionList = {PlayerChampionModel("testy", 0, 0)};
    pm->isRandomChampion = true;
    pm->ResetGame();
    ASSERT_TRUE(pm->champion);
    EXPECT_EQ(pm->champion->championId, "testy");
}

}  // namespace
}  // namespace tw::test
