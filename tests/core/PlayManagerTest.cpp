/*
 * Drives the run controller, reached as pm, through small scenes built by hand, and checks the
 * state it ends in. Input arrives as queued actions, key events, a button or direct calls, and
 * stepping the app's frames lets the controller, champion, path and panels react. playSceneState
 * ties these together: it decides whether an action is accepted, whether the run timer counts and
 * what the back key does. Later fixtures change the conditions: panels that can be open, another
 * platform, or a controller that wakes with stored settings. Whatever a step reads has to be wired
 * up before it.
 */
#include <gtest/gtest.h>

#include "core/ActionButton.h"
#include "ui/ButtonSoundComponent.h"
#include "ui/SettingPanel.h"
#include "core/ChampionFixture.h"
#include "data/GameManager.h"
#include "path/Theme.h"
#include "platform/graphics/Camera.h"

namespace tw::test {
namespace {

// The run controller over the champion's bare scene, with a pause panel and a camera rig.
class RunController : public ChampionScene {
protected:
    // The base set-up has to come first, since pm and app are used right after it. LayRow(12)
    // gives a straight path along x whose last block is at (11,0). The state ready is one in which
    // AddActionToQueue accepts input, so a test can queue actions at once.
    void SetUp() override {
        ChampionScene::SetUp();
        pause = app.CreateObject("PausePanel")->AddComponent<PausePanel>();
        pm->pausePanel = pause;
        GameObject* rig = app.CreateObject("Rig");
        camera = rig->AddComponent<CameraController>();
        camera->pivot = app.CreateObject("Pivot", rig);
        pm->cameraController = camera;
        input = app.CreateObject("Input")->AddComponent<InputManager>();
        LayRow(12);
        pm->playSceneState = PlaySceneState::ready;
    }

    // Plain pointers to components of the app's scene, set again for each test by SetUp; the
    // fixture does not delete them.
    PausePanel* pause = nullptr;
    CameraController* camera = nullptr;
    InputManager* input = nullptr;
};

// The first action of a run ignores the heading: the champion faces down, yet the jump takes it
// two cells along x, from (0,0) to (2,0). One frame is enough to use the queued action, turn ready
// into play and set the start block collapsing.
TEST_F(RunController, FirstJumpGoesAlongXAndStartsTheFirstCollapse) {
    champion->direction = Direction::down;  // still facing the player from the main screen
    pm->AddActionToQueue(PlayerInput::jump);
    StepFrames(app, 1);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::play);
    EXPECT_TRUE(pm->isStarted);
    EXPECT_TRUE(path->GetBlockComponent(Node(0, 0))->isCollapsing);
    Settle();
    EXPECT_EQ(champion->origin, Node(2, 0));
}

// The first half acts with isStarted already true and shows that no collapse begins, even on the
// start block. The second half puts the champion back and clears isStarted, so the same step now
// counts as the first action and starts the block's timer.
TEST_F(RunController, TheFirstBlockShiversAfterOneAndAHalfSecondsAndFallsAfterThree) {
    BlockComponent* first = path->GetBlockComponent(Node(0, 0));
    first->animator = first->gameObject().AddComponent<Animator>();
    champion->progress = 120;  // a continued champion keeps its progress, a new one has 0
    pm->isStarted = true;
    pm->PlayerAction(PlayerInput::step);
    EXPECT_FALSE(first->isCollapsing) << "only the first action of a run starts it";
    Settle();

    // The step above moved the champion off the start block, so it is set on (0,0) again before
    // the first action is repeated.
    champion->InitChampionComponent(Node(0, 0), Direction::right);
    champion->progress = 0;
    pm->isStarted = false;
    pm->PlayerAction(PlayerInput::step);
    ASSERT_TRUE(first->isCollapsing);
    // The checks stand just before and just after each limit. The elapsed times are 1.45 s (no
    // shiver), 1.55 s (shiver), 2.95 s (still standing) and 3.05 s (fallen), which leaves 0.05 s
    // on either side for the frame steps.
    StepSeconds(app, 1.45);
    EXPECT_FALSE(first->animator->IsTriggerSet("shivering"));
    StepSeconds(app, 0.1);
    EXPECT_TRUE(first->animator->IsTriggerSet("shivering"));
    StepSeconds(app, 1.4);
    EXPECT_FALSE(first->isCollapsed);
    StepSeconds(app, 0.1);
    EXPECT_TRUE(first->isCollapsed);
}

// The queue holds as many actions as championData.step allows. With a step of 2, the first two
// calls are stored and the third is dropped without replacing an earlier one's place in the count.
TEST_F(RunController, ActionsBeyondTheLookAheadAllowanceAreDropped) {
    ASSERT_EQ(champion->championData.step, 2);
    for (int i = 0; i < 3; ++i) pm->AddActionToQueue(PlayerInput::step);
    EXPECT_EQ(pm->actionQueue.size(), 2u);
    pm->playSceneState = PlaySceneState::main;
    // Emptied first, so that a full queue cannot be the reason why the next action is refused;
    // only the state main is left to refuse it.
    pm->actionQueue.clear();
    pm->AddActionToQueue(PlayerInput::step);
    EXPECT_TRUE(pm->actionQueue.empty()) << "no actions outside ready and play";
}

// The champion stands on the last block of the row, so its target (12,0) has no block. The move
// still begins, but without a turn. origin is set along with the position because the next cell is
// worked out from origin, and isStarted keeps this from counting as the first action.
TEST_F(RunController, StepIntoNothingMovesWithoutTurning) {
    champion->SetChampionPosition(Node(11, 0));
    champion->origin = Node(11, 0);
    pm->isStarted = true;
    pm->PlayerAction(PlayerInput::step);
    EXPECT_TRUE(champion->isMoving);
    EXPECT_FALSE(champion->isRotating);
}

// A step adds one cell in the heading and a jump two: from (3,3), a jump up gives (3,5). With the
// first flag set the heading is replaced by right, so a jump while facing down gives (5,3) and not
// (3,1). A heading of none, or an input that is no move such as attack, returns the cell it
// started from.
TEST_F(RunController, GetNextNodeFollowsTheHeading) {
    struct Case {
        Direction heading;
        PlayerInput input;
        // True when the action opens the run, which makes the move go along x whatever the
        // heading.
        bool first;
        Node expected;
    };
    const Case cases[] = {
        {Direction::right, PlayerInput::step, false, {4, 3}}, {Direction::up, PlayerInput::jump, false, {3, 5}},
        {Direction::down, PlayerInput::step, false, {3, 2}},  {Direction::left, PlayerInput::jump, false, {1, 3}},
        {Direction::down, PlayerInput::jump, true, {5, 3}},   {Direction::none, PlayerInput::step, false, {3, 3}},
        {Direction::up, PlayerInput::attack, false, {3, 3}},
    };
    for (const Case& c : cases) {
        champion->origin = Node(3, 3);
        champion->direction = c.heading;
        EXPECT_EQ(pm->GetNextNode(*champion, c.input, c.first), c.expected) << ToString(c.heading);
    }
}

// A dead champion takes no action: the game-over screen keeps its state (so the timer stays
// stopped and the back key still quits).
TEST_F(RunController, AnActionLeftOverAfterDeathIsDroppedAndTheGameOverStays) {
    // The state play is tried as well as gameover, so the result hangs on isDead and not on the
    // state alone. isStarted is true so that the first-action rule has no part in it.
    pm->isStarted = true;
    champion->isDead = true;
    for (PlaySceneState s : {PlaySceneState::gameover, PlaySceneState::play}) {
        pm->playSceneState = s;
        pm->PlayerAction(PlayerInput::step);
        EXPECT_EQ(pm->playSceneState, s);
        EXPECT_FALSE(champion->isMoving);
    }
}

// The value reached in play is kept once and compared after each of the other states, so a timer
// that ran on in one of them would show up there. The playing check allows 0.05 s for whole
// frames, while the stopped ones expect no change.
TEST_F(RunController, RunTimerCountsOnlyWhilePlaying) {
    pm->playSceneState = PlaySceneState::play;
    StepSeconds(app, 1.0f);
    const float played = pm->time;
    EXPECT_NEAR(played, 1.0f, 0.05f);
    for (PlaySceneState s : {PlaySceneState::ready, PlaySceneState::pause, PlaySceneState::gameover}) {
        pm->playSceneState = s;
        StepSeconds(app, 0.5f);
        EXPECT_FLOAT_EQ(pm->time, played) << ToString(s);
    }
}

// The first press goes through the input queue and stops game time by setting the time scale to 0.
// Escape is not released afterwards, so the second press is a direct call; from pause it asks the
// app to quit.
TEST_F(RunController, BackKeyPausesARunAndQuitsFromTheTitle) {
    pm->playSceneState = PlaySceneState::play;
    app.input().QueueKeyDown(Key::escape);
    StepFrames(app, 1);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::pause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(app.quitRequested());
    pm->OnPressBackButton();  // in pause
    EXPECT_TRUE(app.quitRequested());
}

// Calls the focus handler directly on the desktop platform, where losing focus leaves the run
// going. FocusRule below covers the phone platforms, going through the app's own focus change.
TEST_F(RunController, FocusLossPausesOnlyOnPhones) {
    pm->playSceneState = PlaySceneState::play;
    pm->OnApplicationFocus(false);  // this test runs as the desktop
    EXPECT_EQ(pm->playSceneState, PlaySceneState::play);
}

// Pause on a dead champion must leave both the state and the time scale untouched. With a living
// champion the p key pauses, and a second press only begins the resume: the state stays pause
// until ResumeHelper has run.
TEST_F(RunController, PauseAtDeathDoesNothingAndResumeWaitsForTheCountdown) {
    pm->playSceneState = PlaySceneState::play;
    champion->isDead = true;
    pause->Pause();
    EXPECT_EQ(pm->playSceneState, PlaySceneState::play);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    champion->isDead = false;
    app.input().QueueKeyDown(Key::p);
    StepFrames(app, 1);
    EXPECT_TRUE(pause->isPaused);
    // The key goes up for one frame so that the next key-down counts as a new press and not as the
    // same one still held.
    app.input().QueueKeyUp(Key::p);
    StepFrames(app, 1);
    app.input().QueueKeyDown(Key::p);
    StepFrames(app, 1);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::pause) << "the countdown has not ended";
    // Runs the panel's end-of-countdown method by name, so the test need not wait; this is the
    // call that brings back play and a time scale of 1.
    pause->Call("ResumeHelper");
    EXPECT_EQ(pm->playSceneState, PlaySceneState::play);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(pause->isPaused);
}

// For the right hand the left key jumps and the right key steps; for the left hand the left key
// steps. Both keys go down within one frame in the first part, and the left key's action comes out
// first in the queue.
TEST_F(RunController, ArrowKeysFollowTheControlHand) {
    input->isRightHander = true;
    app.input().QueueKeyDown(Key::left);
    app.input().QueueKeyDown(Key::right);
    pm->actionQueue.clear();
    champion->isMoving = true;  // keep the queue from draining
    StepFrames(app, 1);
    ASSERT_EQ(pm->actionQueue.size(), 2u);
    EXPECT_EQ(pm->actionQueue[0], PlayerInput::jump);
    EXPECT_EQ(pm->actionQueue[1], PlayerInput::step);

    input->isRightHander = false;
    pm->actionQueue.clear();
    // Both keys are released and a frame is run before the left key goes down again, otherwise it
    // would still be held from the first part and give no new press.
    app.input().QueueKeyUp(Key::left);
    app.input().QueueKeyUp(Key::right);
    StepFrames(app, 1);
    app.input().QueueKeyDown(Key::left);
    StepFrames(app, 1);
    ASSERT_EQ(pm->actionQueue.size(), 1u);
    EXPECT_EQ(pm->actionQueue[0], PlayerInput::step);
}

// A continue resets what belongs to the champion and its path (cell, heading, health, death,
// camera) and keeps what the run has earned (score 17, 4 coins). isStarted stays true as well,
// which is what prevents the next action from starting the first collapse again.
TEST_F(RunController, ContinuePutsTheChampionOnAFreshStartFacingRight) {
    pm->isStarted = true;
    pm->score = 17;
    pm->addCoin = 4;
    champion->origin = Node(9, 0);
    champion->isDead = true;
    champion->progress = 9;
    // The centre of cell (9,0), where the champion died. After the continue the rig must be at x =
    // 0.5, the centre of cell (0,0).
    camera->transform().SetPosition(glm::vec3(9.5f, 0.0f, 0.5f));
    pm->playSceneState = PlaySceneState::gameover;

    pm->ContinueGame(ContinueType::coin);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::ready);
    EXPECT_FALSE(champion->isDead);
    EXPECT_EQ(champion->origin, Node(0, 0));
    EXPECT_EQ(champion->direction, Direction::right);
    EXPECT_EQ(champion->currentHp, champion->startingHp);
    EXPECT_TRUE(pm->isStarted) << "the first tap after a continue starts no second collapse";
    EXPECT_EQ(pm->score, 17);
    EXPECT_EQ(pm->addCoin, 4);
    EXPECT_FLOAT_EQ(camera->transform().position().x, 0.5f);
    // The old path is gone: the blocks laid by hand were cleared for a new one.
    EXPECT_EQ(path->GetBlockComponent(Node(9, 0)), nullptr);
}

// The action is queued by the pointer going down, with no need of a release or a click. The
// fixture's state ready matters here, since the queue refuses actions outside ready and play.
TEST_F(RunController, ActionButtonQueuesItsActionOnPointerDown) {
    GameObject* o = app.CreateObject("jump");
    o->AddComponent<Button>();
    auto* action = o->AddComponent<ActionButton>();
    action->playerInput = PlayerInput::jump;
    pm->actionQueue.clear();
    action->OnPointerDown();
    ASSERT_EQ(pm->actionQueue.size(), 1u);
    EXPECT_EQ(pm->actionQueue.front(), PlayerInput::jump);
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// The Button is added before the sound component because that component looks for one as soon as
// it is added: on the object without a button the message is logged with no frame run.
TEST_F(RunController, ButtonSoundsClickAndAButtonlessOneSaysSoOnce) {
    GameObject* quiet = app.CreateObject("quiet");
    quiet->AddComponent<Button>();
    quiet->AddComponent<ButtonSoundComponent>()->buttonSound = "";
    quiet->GetComponent<Button>()->InvokeClick();
    EXPECT_TRUE(Has(Sounds(), "pop")) << "an empty name plays pop";

    // Takes out the lines logged so far, so that the count below covers just the component added
    // next.
    app.log().TakeNew();
    app.CreateObject("label")->AddComponent<ButtonSoundComponent>();
    const auto lines = app.log().TakeNew();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "this gameobject do not have button component : label"), 1);
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// --- the back key and the app focus ---------------------------------------------------

struct BackCase {
    // The state in which the back key is pressed, and whether that press should ask the app to
    // quit.
    PlaySceneState state;
    bool quits;

    // GoogleTest finds this by argument-dependent lookup and prints the state's name for a failed
    // case instead of its raw bytes.
    friend void PrintTo(const BackCase& c, std::ostream* os) { *os << ToString(c.state); }
};

class BackKey : public RunController, public ::testing::WithParamInterface<BackCase> {
protected:
    // Each panel gets an animator of its own, so a trigger set on the wrong panel can be told
    // apart. The from values are the states the panels were opened from: obtain is opened from
    // gacha, the others from gameover.
    void SetUp() override {
        RunController::SetUp();
        pm->championPanel = app.CreateObject("ChampionPanel")->AddComponent<ChampionPanel>();
        pm->gotchaPanel = app.CreateObject("GotchaPanel")->AddComponent<GotchaPanel>();
        pm->settingPanel = app.CreateObject("SettingPanel")->AddComponent<SettingPanel>();
        pm->obtainPanel = app.CreateObject("ObtainPanel")->AddComponent<ObtainPanel>();
        pm->settingPanel->from = PlaySceneState::gameover;
        pm->settingPanel->animator = pm->settingPanel->gameObject().AddComponent<Animator>();
        pm->gotchaPanel->from = PlaySceneState::gameover;
        pm->gotchaPanel->animator = pm->gotchaPanel->gameObject().AddComponent<Animator>();
        pm->championPanel->from = PlaySceneState::gameover;
        pm->championPanel->animator = pm->championPanel->gameObject().AddComponent<Animator>();
        pm->obtainPanel->from = PlaySceneState::gacha;
        pm->obtainPanel->animator = pm->obtainPanel->gameObject().AddComponent<Animator>();
    }
    // Each panel's state, its animator, the trigger that closes it and the state it leaves.
    struct Closing {
        PlaySceneState state;
        Animator* animator;
        const char* trigger;
        PlaySceneState after;
    };
    // Reads the animators through pm's panels, so it can be called only after SetUp. The champion
    // panel leads to main although its from is gameover, and the obtain panel leads to gameover
    // although its from is gacha.
    std::vector<Closing> Closings() {
        return {{PlaySceneState::champion, pm->championPanel->animator.Get(), "fadeout", PlaySceneState::main},
                {PlaySceneState::gacha, pm->gotchaPanel->animator.Get(), "fadeout", PlaySceneState::gameover},
                {PlaySceneState::setting, pm->settingPanel->animator.Get(), "fadeout", PlaySceneState::gameover},
                {PlaySceneState::obtain, pm->obtainPanel->animator.Get(), "fadeout", PlaySceneState::gameover}};
    }
};

// Checks all four panels in each case, so the press must close the open one and leave the other
// three alone. For setting, for example, just the setting panel gets fadeout and the state becomes
// gameover. The line BACK! is expected in every case, whatever the press leads to.
TEST_P(BackKey, PausesARunClosesTheOpenPanelOrQuits) {
    const BackCase& c = GetParam();
    pm->playSceneState = c.state;
    app.input().QueueKeyDown(Key::escape);
    app.log().TakeNew();
    StepFrames(app, 1);
    const auto lines = app.log().TakeNew();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "BACK!"), lines.end());
    EXPECT_EQ(app.quitRequested(), c.quits);

    // Starts as the unchanged state, which is what main, ready, pause and gameover keep when the
    // press asks to quit.
    PlaySceneState expected = c.state;
    for (const Closing& panel : Closings()) {
        const bool open = panel.state == c.state;
        EXPECT_EQ(panel.animator->IsTriggerSet(panel.trigger), open) << ToString(panel.state);
        if (open) expected = panel.after;  // back to where it was opened from
    }
    if (c.state == PlaySceneState::play) expected = PlaySceneState::pause;
    EXPECT_EQ(pm->playSceneState, expected);
}

// The state's name becomes the test's name, so each state can be listed only once: GoogleTest
// requires unique names within a suite.
INSTANTIATE_TEST_SUITE_P(Run, BackKey,
                         ::testing::Values(BackCase{PlaySceneState::main, true}, BackCase{PlaySceneState::ready, true},
                                           BackCase{PlaySceneState::play, false},
                                           BackCase{PlaySceneState::pause, true},
                                           BackCase{PlaySceneState::gameover, true},
                                           BackCase{PlaySceneState::champion, false},
                                           BackCase{PlaySceneState::gacha, false},
                                           BackCase{PlaySceneState::setting, false},
                                           BackCase{PlaySceneState::obtain, false}),
                         [](const auto& tc) { return std::string(ToString(tc.param.state)); });

// One focus change: the platform the app is configured for, the state at that moment and whether a
// pause should follow. The name also serves as the test's name and must be unique.
struct FocusCase {
    const char* name;
    const char* platform;
    PlaySceneState state;
    bool focus;  // the focus the app changes to
    bool pauses;

    friend void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }
};

// Builds its own app in the test body, because the platform is part of the config and has to be
// set before the app is constructed.
class FocusRule : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusRule, OnlyAPhoneLosingFocusInPlayPauses) {
    const FocusCase& c = GetParam();
    const TempDir data;
    AppConfig config = ChampionAppConfig(data);
    config.platform = c.platform;
    App app(config);
    GameObject* controller = app.CreateObject("PlayManager");
    controller->tag = "PlayManager";
    PlayManager* pm = controller->AddComponent<PlayManager>();
    PausePanel* pause = app.CreateObject("PausePanel")->AddComponent<PausePanel>();
    pm->pausePanel = pause;
    pm->playSceneState = c.state;

    // The app is put into the opposite focus first, so that the change under test is a real one.
    // That first change can itself alter the state, which is why the state is set again before the
    // second.
    app.SetFocus(!c.focus);
    StepFrames(app, 1);
    pm->playSceneState = c.state;
    app.SetFocus(c.focus);
    StepFrames(app, 1);

    EXPECT_EQ(pause->isPaused, c.pauses);
    EXPECT_EQ(pm->playSceneState, c.pauses ? PlaySceneState::pause : c.state);
    // The time scale belongs to the whole process and a pausing case leaves it changed, so it goes
    // back to 1 for the tests that follow.
    Time::SetTimeScale(1.0f);
}

// Each case after the first differs from it in one respect: platform, direction of the focus
// change or state. A failure therefore points to the condition that was missed.
INSTANTIATE_TEST_SUITE_P(
    Run, FocusRule,
    ::testing::Values(FocusCase{"AndroidLosesFocusInPlay", "android", PlaySceneState::play, false, true},
                      FocusCase{"IosLosesFocusInPlay", "ios", PlaySceneState::play, false, true},
                      FocusCase{"AndroidRegainsFocus", "android", PlaySceneState::play, true, false},
                      FocusCase{"AndroidLosesFocusWhileReady", "android", PlaySceneState::ready, false, false},
                      FocusCase{"AndroidLosesFocusInGameOver", "android", PlaySceneState::gameover, false, false},
                      FocusCase{"DesktopLosesFocusInPlay", "linux", PlaySceneState::play, false, false},
                      FocusCase{"WindowsLosesFocusInPlay", "windows", PlaySceneState::play, false, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// SetTheme recolours the menu background through a material found by its name, and gives the
// particles the theme's own mesh and material names. The panel must be assigned to pm before the
// call.
TEST_F(RunController, AThemeColoursTheMenuBackgroundAndDressesItsParticles) {
    MainPanel* main = app.CreateObject("MainPanel")->AddComponent<MainPanel>();
    main->backgroundMaterial = "test_menu_background";
    main->backgroundParticle = app.CreateObject("particles")->AddComponent<ParticleSystem>();
    pm->mainPanel = main;
    Theme theme;
    theme.themeId = "desert";
    theme.backgroundColor = Color{0.9f, 0.7f, 0.3f, 1.0f};
    theme.mesh = "cube";
    theme.material = "test_original";

    pm->SetTheme(theme);
    EXPECT_EQ(GetMaterial("test_menu_background")->color, theme.backgroundColor);
    EXPECT_EQ(main->backgroundParticle->mesh, "cube");
    EXPECT_EQ(main->backgroundParticle->material, "test_original");
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// The play scene coming up: the controller is built with its references, then wakes.
class SceneStart : public ::testing::Test {
protected:
    // The repository and the game manager must be filled before Start, because the controller
    // looks up the champion and its theme as it wakes. FileTheme is given the address of the
    // member meadow, which stays valid for the whole test body.
    void SetUp() override {
        ChampionModel kobble("kobble", "Kobble", "meadow", "Kobble", "", 3, 3, 3, 2, false, false, false, false, 1,
                             true, 0);
        repo = app.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
        repo->championDictionary["kobble"] = kobble;
        game = app.CreateObject("GameManager")->AddComponent<GameManager>();
        meadow.themeId = "meadow";
        meadow.backgroundColor = Color{0.2f, 0.6f, 0.3f, 1.0f};
        game->FileTheme("meadow", &meadow);
    }

    // Holds back the waking of new components until EndConstruction, so the controller finds its
    // panels already assigned. Without that it would wake inside AddComponent, before either
    // reference is set. Stored settings must be written before this call.
    PlayManager* Start() {
        app.BeginConstruction();
        GameObject* controller = app.CreateObject("PlayManager");
        controller->tag = "PlayManager";
        PlayManager* pm = controller->AddComponent<PlayManager>();
        main = app.CreateObject("MainPanel")->AddComponent<MainPanel>();
        main->backgroundMaterial = "test_start_background";
        // Both panels start inactive so that a test can see the controller switch them on.
        main->gameObject().SetActive(false);
        pm->mainPanel = main;
        pause = app.CreateObject("PausePanel")->AddComponent<PausePanel>();
        pause->gameObject().SetActive(false);
        pm->pausePanel = pause;
        app.EndConstruction();
        return pm;
    }

    // Declared before app, which builds its config from it; members are destroyed in reverse
    // order, so the folder outlives the app.
    TempDir data;
    App app{ChampionAppConfig(data)};
    RepositoryManager* repo = nullptr;
    GameManager* game = nullptr;
    Theme meadow;
    MainPanel* main = nullptr;
    PausePanel* pause = nullptr;
};

// No champion named nobody is in the dictionary, so the controller takes kobble and also writes it
// back, and the next start finds a valid name. The background colour shows that the theme was
// looked up for the replacement, not for the stored name.
TEST_F(SceneStart, AnUnknownLastChampionFallsBackToKobbleAndIsStored) {
    GameManager::SetLastPlayChampion("nobody");
    GameManager::SetLastTestMapFile("test_map_3");
    PlayManager* pm = Start();
    EXPECT_EQ(pm->championId, "kobble");
    EXPECT_EQ(GameManager::GetLastPlayChampion(), "kobble");
    EXPECT_EQ(pm->playMode, PlayMode::infinity);
    EXPECT_EQ(main->mapFile, "test_map_3");
    EXPECT_EQ(GetMaterial("test_start_background")->color, meadow.backgroundColor) << "the champion's theme";
    EXPECT_TRUE(main->gameObject().activeSelf());
    EXPECT_TRUE(pause->gameObject().activeSelf());
    EXPECT_EQ(pm->playSceneState, PlaySceneState::main) << "and a reset";
}

// With both kobble and brin in the dictionary, ending on brin shows that the stored name was used
// and that the fallback did not step in.
TEST_F(SceneStart, AKnownLastChampionIsKept) {
    ChampionModel other = repo->championDictionary["kobble"];
    other.championId = "brin";
    repo->championDictionary["brin"] = other;
    GameManager::SetLastPlayChampion("brin");
    PlayManager* pm = Start();
    EXPECT_EQ(pm->championId, "brin");
    EXPECT_EQ(GameManager::GetLastPlayChampion(), "brin");
}

}  // namespace
}  // namespace tw::test
