// The main panel's play buttons: a run prepared in the state ready, a ticket taken (with the
// advert warning once the tickets are gone), the camera zoomed and swung, the champion
// turned to face the path.
#include "core/ChampionFixture.h"
#include "data/DBManager.h"
#include "data/GameManager.h"
#include "data/UISizeType.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/Math.h"
#include "platform/ui/InputField.h"

namespace tw::test {
namespace {

// Adds to the champion scene what PlayGame touches: a started database, the player, the panel, the
// HUD animators and a camera rig. The derived fixtures reuse it and only add a table of cases.
class PlayButton : public ChampionScene {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        db = app.CreateObject("DBManager")->AddComponent<DBManager>();
        const SequenceHandle startup = db->StartSequence(db->InitDBManager());
        // The database starts as a sequence spread over frames, so the app is stepped until it
        // ends, for at most 600 steps. A failure here is fatal and GoogleTest then leaves out the
        // test body.
        ASSERT_TRUE(StepUntil(app, [&] { return !db->IsRunning(startup); }, 600));
        player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();

        main = app.CreateObject("MainPanel")->AddComponent<MainPanel>();
        main->animator = main->gameObject().AddComponent<Animator>();
        pm->mainPanel = main;

        UIManager* ui = pm->uiManager.Get();
        ui->animator_control_transparent = AnimatorObject("controls");
        ui->animator_toppanel = AnimatorObject("top");
        ui->animator_score = AnimatorObject("bigscore");
        ui->animator_adswarn = AnimatorObject("adswarn");
        ui->text_time = app.CreateObject("time", &ui->gameObject())->AddComponent<Text>();
        // Hidden at the start, so the endless run has to switch the clock on.
        ui->text_time->gameObject().SetActive(false);

        // The camera hangs under the pivot and the pivot under the rig, so turning the pivot
        // swings the camera around it.
        GameObject* root = app.CreateObject("Rig");
        rig = root->AddComponent<CameraController>();
        rig->pivot = app.CreateObject("Pivot", root);
        rig->mainCamera = app.CreateObject("Camera", rig->pivot.Get())->AddComponent<Camera>();
        pm->cameraController = rig;

        // The champion starts out facing down, which makes the later turn to the right visible.
        champion->InitChampionComponent(Node(0, 0), Direction::down);
        pm->playSceneState = PlaySceneState::main;
        // Drops the lines logged during set-up, so the tests read only what their own calls write.
        app.log().TakeNew();
    }

    Animator* AnimatorObject(const char* name) { return app.CreateObject(name)->AddComponent<Animator>(); }

    DBManager* db = nullptr;
    PlayerManager* player = nullptr;
    MainPanel* main = nullptr;
    CameraController* rig = nullptr;
};

// Presses play twice on the same scene: the flag must follow the argument each time, and the count
// in the log must go on from 1 to 2.
TEST_F(PlayButton, PreparesTheRunAndCountsIt) {
    main->PlayGame(false);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::ready);
    EXPECT_FALSE(pm->useTicket);
    const auto lines = app.log().TakeNew();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MainPanel.PlayGame()\nplayCount: 1"), lines.end());
    main->PlayGame(true);
    EXPECT_TRUE(pm->useTicket);
    const auto again = app.log().TakeNew();
    EXPECT_NE(std::find(again.begin(), again.end(), "MainPanel.PlayGame()\nplayCount: 2"), again.end());

    const UIManager* ui = pm->uiManager.Get();
    EXPECT_TRUE(ui->animator_control_transparent->IsTriggerSet("slidein"));
    EXPECT_TRUE(ui->animator_toppanel->IsTriggerSet("slidein"));
    EXPECT_TRUE(ui->animator_score->IsTriggerSet("fadein"));
    EXPECT_TRUE(main->animator->IsTriggerSet("fadeout"));
}

TEST_F(PlayButton, TheTimerShowsOnlyInEndlessRuns) {
    // One scene runs through all three modes with the endless one first, so the campaign run has
    // to hide a clock that the run before had shown.
    for (PlayMode mode : {PlayMode::infinity, PlayMode::campaign, PlayMode::test}) {
        pm->playMode = mode;
        main->PlayGame(false);
        EXPECT_EQ(pm->uiManager->text_time->gameObject().activeSelf(), mode == PlayMode::infinity) << ToString(mode);
    }
}

// before and after are ticket balances around one play; warns tells whether the advert notice must
// be triggered.
struct TicketCase {
    const char* name;
    bool useTicket;
    int before;
    int after;
    bool warns;

    friend void PrintTo(const TicketCase& c, std::ostream* os) { *os << c.name; }
};

class PlayTicket : public PlayButton, public ::testing::WithParamInterface<TicketCase> {};

TEST_P(PlayTicket, ATicketIsTakenAndTheAdvertIsAnnouncedOnceTheyAreGone) {
    const TicketCase& c = GetParam();
    // Sets the stored balance first, since the play starts from it. Afterwards the stored value
    // and the live ticket field must agree.
    player->SetPlayerTicketToDB(c.before);
    main->PlayGame(c.useTicket);
    EXPECT_EQ(player->GetPlayerTicketFromDB(), c.after);
    EXPECT_EQ(player->ticket, c.after);
    EXPECT_EQ(pm->uiManager->animator_adswarn->IsTriggerSet("fadeinandout"), c.warns);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::ready) << "a play is never refused";
}

// The warning goes with a balance that drops below zero: 1 to 0 is silent, 0 to -1 warns. A free
// play at 0 takes nothing and stays silent, and the balance has no lower stop at -1.
INSTANTIATE_TEST_SUITE_P(Hud, PlayTicket,
                         ::testing::Values(TicketCase{"LastTicket", true, 1, 0, false},
                                           TicketCase{"NoTicketLeft", true, 0, -1, true},
                                           TicketCase{"DeeperInDebt", true, -1, -2, true},
                                           TicketCase{"FreePlay", false, 0, 0, false},
                                           TicketCase{"FreePlayKeepsTheTickets", false, 3, 3, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// from is the size before the zoom and to the size at its end; in each case the view widens by 2.
struct ZoomCase {
    UISizeType size;
    float from;
    float to;

    friend void PrintTo(const ZoomCase& c, std::ostream* os) { *os << static_cast<int>(c.size); }
};

class PlayZoom : public PlayButton, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PlayZoom, TheCameraZoomsToItsPlayingSizeAndSwingsWhileTheChampionTurns) {
    // Chosen before the play starts, because it decides which pair of sizes the zoom runs between.
    GameManager::SetUISizeType(GetParam().size);
    main->PlayGame(true);
    // After a single frame the size must lie strictly between the two ends, which shows that the
    // zoom is gradual and neither jumps nor waits.
    StepFrames(app, 1);
    EXPECT_GT(rig->CameraSize(), GetParam().from);
    EXPECT_LT(rig->CameraSize(), GetParam().to);
    // Long enough for zoom, swing and turn all to be over; the checks below read final values.
    StepSeconds(app, 0.6);
    EXPECT_FLOAT_EQ(rig->CameraSize(), GetParam().to);
    const glm::quat swung = Euler(rig->championRightUpAngle);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // taking its absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(rig->pivot->transform.rotation(), swung)), 1.0f, 1e-4f);
    EXPECT_EQ(champion->direction, Direction::right);
    EXPECT_FALSE(champion->isRotating);
}

INSTANTIATE_TEST_SUITE_P(Hud, PlayZoom,
                         ::testing::Values(ZoomCase{UISizeType::small, 6.0f, 8.0f},
                                           ZoomCase{UISizeType::medium, 8.0f, 10.0f},
                                           ZoomCase{UISizeType::large, 9.0f, 11.0f}));

}  // namespace
}  // namespace tw::test
