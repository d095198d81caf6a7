/*
 * Runs the play scene as a state machine over playSceneState, from title through run and pause to
 * game over. Awake settles the mode, champion and pools, then ResetGame builds a path and a
 * champion. Input enters through AddActionToQueue; Update takes one action at a time while the
 * champion stands still, and PlayerAction turns it into a move. The end of a run goes through
 * GameOver, with an advert first in some cases, and GameOverHelper then stores the coins and gems
 * and shows the panel. Timed steps are coroutines, so members have to be tested again after each
 * wait.
 */
#include "core/PlayManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "core/ChampionSetup.h"
#include "core/DailyRun.h"
#include "core/InputManager.h"
#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "path/BlockComponent.h"
#include "path/NewPathManager.h"
#include "path/PrefabManager.h"
#include "path/Theme.h"
#include "path/TombstoneComponent.h"
#include "platform/template/FieldAccess.h"
#include "platform/app/App.h"
#include "platform/animation/Animator.h"
#include "platform/log/DevLog.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"
#include "services/AchievementManager.h"
#include "services/AdsManager.h"
#include "services/GPGSManager.h"
#include "ui/ChampionPanel.h"
#include "ui/GotchaPanel.h"
#include "ui/GameOverPanel.h"
#include "ui/GiftPanel.h"
#include "ui/GameSounds.h"
#include "ui/MainPanel.h"
#include "ui/ObtainPanel.h"
#include "ui/PausePanel.h"
#include "ui/SettingPanel.h"
#include "ui/UIManager.h"
#include "data/UISizeType.h"

namespace tw {

CollapseTiming CollapseTimingFor(int progress) {
    const int q = progress / 50;  // truncates toward zero
    const float t = 1.0f - 0.1f * static_cast<float>(q);
    const float d = Lerp(0.5f, 1.5f, t);
    return {d, d};
}

// Goes by the object's tag, and answers null when there is no app or no tagged object, so callers
// have to test the result.
PlayManager* PlayManager::Find() {
    App* app = App::TryCurrent();
    if (!app) return nullptr;
    GameObject* o = app->FindWithTag("PlayManager");
    return o ? o->GetComponent<PlayManager>() : nullptr;
}

// Searches only while the cached reference tests empty. A search that finds nothing is repeated at
// the next call.
PlayManager* PlayManagerLink::get() {
    if (!cached_) cached_ = PlayManager::Find();
    return cached_.Get();
}

// --- scene start -------------------------------------------------------------

void PlayManager::Awake() {
    // --map FILE: straight into the test mode with that file.
    if (const std::string& launchMap = App::Current().config().mapFile; !launchMap.empty()) {
        // Written to GameManager before both values are read back below, so the rest of Awake
        // treats a launch map like the player's own choice.
        GameManager::SetPlayMode(PlayMode::test);
        GameManager::SetLastTestMapFile(launchMap);
    }
    if (mainPanel) mainPanel->SetMapFile(GameManager::GetLastTestMapFile());
    championId = GameManager::GetLastPlayChampion();
    RepositoryManager* repository = RepositoryManager::Instance();
    // An id the repository does not know, or a missing repository, falls back to kobble. The
    // stored choice is changed too, because ResetGame reads the id from GameManager and not from
    // championId.
    if (!repository || !repository->GetChampionData(championId)) {
        championId = "kobble";
        GameManager::SetLastPlayChampion("kobble");
    }
    playMode = GameManager::GetPlayMode();  // the mode the player chose last
    if (repository && GameManager::Instance())
        if (auto row = repository->GetChampionData(championId))
            if (const Theme* theme = GameManager::Instance()->GetTheme(row->theme)) SetTheme(*theme);
    // Needs championId settled, since the pools depend on that champion's speed, and has to come
    // before ResetGame builds the first path.
    CreateStartupPools();
    if (achievementManager) achievementManager->InitAchievementManager();
    if (mainPanel) {
        mainPanel->gameObject().SetActive(true);
        mainPanel->InitMainPanel();
        mainPanel->ShowPlayMode(playMode);
    }
    // Panels left unset in the scene are skipped. giftPanel is not in this list and is not
    // switched on here.
    for (Component* panel : std::initializer_list<Component*>{settingPanel.Get(), championPanel.Get(), gotchaPanel.Get(),
                                                              obtainPanel.Get(), pausePanel.Get(), gameOverPanel.Get()})
        if (panel) panel->gameObject().SetActive(true);
    RegisterDump();
    ResetGame();
}

void PlayManager::Start() {
    if (GPGSManager* service = GPGSManager::Instance()) service->LoginGPGS();
}

void PlayManager::OnDestroy() {
    App& app = App::Current();
    // These are the names RegisterDump sets. A provider added there needs its name here as well,
    // or it stays in the app after this scene.
    for (const char* field : {"state", "playMode", "run", "tombstones"}) app.RemoveDumpProvider(field);
}

// --- frame, fixed step, focus ---------------------------------------------------

void PlayManager::Update() {
    const Input& keys = App::Current().input();
    // Without an input manager the default bindings decide, so the back key still works.
    if (inputManager ? inputManager->BackPressed(keys) : ControlBindings::Defaults().Pressed(keys, ControlAction::back)) {
        Log("BACK!");
        OnPressBackButton();
    }
    // A paused run (the resume countdown too) keeps its queued actions for after the pause.
    if (!actionQueue.empty() && champion && !champion->isMoving && playSceneState != PlaySceneState::pause) {
        // One action a frame, and only once the last move has ended. It is popped before
        // PlayerAction runs, so an action refused there is dropped and not tried again.
        const PlayerInput input = actionQueue.front();
        actionQueue.pop_front();
        PlayerAction(input);
    }
}

void PlayManager::FixedUpdate() {
    // The clock starts with the first action, as PlayerAction sets the state to play. It stands
    // still on the title, in a pause and after a continue until the next action.
    if (playSceneState != PlaySceneState::play) return;
    // Every mode keeps the run's time (a cleared campaign's bonus is paid by it); only the
    // endless run shows it.
    time += Time::fixedDeltaTime();
    // A daily run shows its time whatever playMode says.
    if ((playMode == PlayMode::infinity || isDaily) && uiManager) uiManager->UpdateTimer(time);
}

// Pauses on phones only; a desktop window that loses focus plays on. The state test leaves alone a
// run that is already paused or over.
void PlayManager::OnApplicationFocus(bool hasFocus) {
    const std::string& platform = App::Current().platform();
    if ((platform == "android" || platform == "ios") && !hasFocus && playSceneState == PlaySceneState::play &&
        pausePanel)
        pausePanel->Pause();
}

// Passes the press to the screen that owns the current state. During play it only pauses, but in
// the pause state it quits the app, so a second press leaves the game.
void PlayManager::OnPressBackButton() {
    switch (playSceneState) {
        case PlaySceneState::play:
            if (pausePanel) pausePanel->Pause();
            break;
        case PlaySceneState::champion:
            if (championPanel) championPanel->OnBackButtonClick();
            break;
        case PlaySceneState::gacha:
            if (gotchaPanel) gotchaPanel->OnBackButtonClick();
            break;
        case PlaySceneState::setting:
            if (settingPanel) settingPanel->OnBackButtonClick();
            break;
        case PlaySceneState::obtain:
            if (obtainPanel) obtainPanel->OnBackButtonClick();
            break;
        case PlaySceneState::gift:
            if (giftPanel) giftPanel->OnBackKey();
            break;
        case PlaySceneState::main:
        case PlaySceneState::ready:
        case PlaySceneState::pause:
        case PlaySceneState::gameover:
            App::Current().Quit();
            break;
    }
}

// --- a run -------------------------------------------------------------------

void PlayManager::RestartGame() { ResetGame(); }

// Returns the scene to the title with a new path and a new champion at cell (0,0). Awake and
// RestartGame both end here, so whatever a run changes has to be put back in this method. The
// cameras get their target after the new champion is made, because the old one is destroyed on the
// way.
void PlayManager::ResetGame() {
    playSceneState = PlaySceneState::main;
    if (dailyRun) dailyRun->EndDaily();
    if (cameraController) {
        // The phone size is the starting value and stays for any size type not named in the
        // switch.
        float size = cameraController->camerasize_phone_ready;
        switch (GameManager::GetUISizeType()) {
            case UISizeType::large: size = cameraController->camerasize_tablet2_ready; break;
            case UISizeType::medium: size = cameraController->camerasize_tablet_ready; break;
            default: break;
        }
        cameraController->SetCameraSize(size);
    }
    if (newPathManager) newPathManager->InitPath();
    time = 0.0f;
    distance = 0;
    kill = 0;
    addCoin = 0;
    addGem = 0;
    score = 0;
    if (uiManager) {
        PlayerManager* player = PlayerManager::Instance();
        uiManager->UpdateKill(0, false);
        uiManager->UpdateDistance(distance, false);
        // The labels show the player's stored totals, not the run's gains, which were just set to
        // zero. Without a PlayerManager they show 0.
        uiManager->UpdateCoin(player ? player->coin : 0, false);
        uiManager->UpdateGem(player ? player->gem : 0, false);
        uiManager->UpdateScoreUI(score, 0);
        uiManager->UpdateTimer(time);
    }
    isClear = false;
    isStarted = false;
    if (pausePanel) {
        pausePanel->isPaused = false;
        pausePanel->ShowPauseButton(true);
    }
    if (gameOverPanel) gameOverPanel->watchTicketAds = false;
    // A game-over sequence still in its delay would otherwise bring its panel up over the new
    // title screen.
    StopSequence(gameOverSequence_);
    if (champion) App::Current().Destroy(&champion->gameObject());
    // Cleared at once, so the steps below see no champion, and not the old one, if a new one
    // cannot be made.
    champion = nullptr;

    // A random pick replaces the id for this run alone; the stored choice is not touched, and the
    // next reset draws again.
    std::string id = GameManager::GetLastPlayChampion();
    if (isRandomChampion)
        if (RepositoryManager* repository = RepositoryManager::Instance())
            id = repository->GetRandomPlayerChampion().championId;
    if (PrefabManager* prefabs = PrefabManager::Instance())
        if (GameObject* prefab = prefabs->GetChampionPrefab(id))
            if (GameObject* instance = App::Current().Instantiate(*prefab))
                if (auto* c = instance->GetComponent<ChampionComponent>()) {
                    // The champion faces down on the title although the first move goes along x;
                    // GetNextNode takes isFirstStep for that case. If no prefab is found for the
                    // id, champion stays null, which later code tests for.
                    c->InitChampionComponent(Node(0, 0), Direction::down);
                    champion = c;
                }
    if (cameraController) {
        cameraController->SetPosition(Node(0, 0));
        cameraController->SetTarget(champion.Get());
        cameraController->SetRotation(Euler(cameraController->mainAngle));
    }
    if (deathCameraController) deathCameraController->SetTarget(champion.Get());
    if (uiManager) uiManager->InitUIManager();
    // The stone belongs to the finished run, so both its pending drop and the object itself go.
    StopSequence(tombstoneSequence_);
    if (tombstone) App::Current().Destroy(tombstone.Get());
    tombstone = nullptr;
}

// Holds at most championData.step waiting actions: with a step of 2, a third tap is dropped if
// neither of the first two has been taken. Taps are also dropped while the champion slips and in
// any state but ready and play.
void PlayManager::AddActionToQueue(PlayerInput input) {
    if (playSceneState != PlaySceneState::ready && playSceneState != PlaySceneState::play) return;
    if (!champion) return;
    if (static_cast<int>(actionQueue.size()) < champion->championData.step && !champion->isSliping)
        actionQueue.push_back(input);
}

// A step covers 1 cell, a jump 2, other input 0. Up adds to y and down takes from it, so a jump
// from (4,3) facing down lands on (4,1). The first move goes along positive x whichever way the
// champion faces: a jump from (0,0) gives (2,0) even while it faces down.
Node PlayManager::GetNextNode(const ChampionComponent& c, PlayerInput input, bool isFirstStep) const {
    const int d = input == PlayerInput::jump ? 2 : (input == PlayerInput::step ? 1 : 0);
    const Node o = c.origin;
    if (c.direction == Direction::right || isFirstStep) return {o.x + d, o.y};
    switch (c.direction) {
        case Direction::up: return {o.x, o.y + d};
        case Direction::down: return {o.x, o.y - d};
        case Direction::left: return {o.x - d, o.y};
        default: return o;
    }
}

// Carries out one action now. The checks run in a fixed order: a finished run refuses it, then the
// state changes to play, then the first action starts the collapse, and only then can a hindrance
// use the action up or the champion move.
void PlayManager::PlayerAction(PlayerInput input) {
    if (isClear) return;
    // A dead champion takes no action: the game-over screen keeps its state.
    if (playSceneState == PlaySceneState::gameover || (champion && champion->isDead)) return;
    // Comes before the input test below, so an action that is neither step nor jump still sets the
    // state to play.
    if (playSceneState == PlaySceneState::main || playSceneState == PlaySceneState::ready ||
        playSceneState == PlaySceneState::pause || playSceneState == PlaySceneState::gameover)
        playSceneState = PlaySceneState::play;
    if (input != PlayerInput::step && input != PlayerInput::jump) return;
    if (!champion) return;
    bool firstStep = false;
    if (!isStarted) {
        // Marks the first action of a run, which also sets off the collapse of the block the
        // champion stands on. ResetGame clears the flag; ContinueGame leaves it set.
        isStarted = true;
        const CollapseTiming timing = CollapseTimingFor(champion->progress);
        if (newPathManager)
            if (BlockComponent* first = newPathManager->GetBlockComponent(Node(0, 0)))
                first->StartCollapse(timing.delay, timing.shiveringDuration, true);
        firstStep = true;
    }
    // Update tests this already; the check here covers a call that does not come through the
    // queue.
    if (champion->isMoving) {
        Log("champion is moving. so skip action");
        return;
    }
    const Node next = GetNextNode(*champion, input, firstStep);
    BlockComponent* target = newPathManager ? newPathManager->GetBlockComponent(next) : nullptr;
    const MoveType moveType = input == PlayerInput::step ? MoveType::walk : MoveType::jump;
    // A hindered champion spends this action on a move from its cell to the same cell and gains no
    // ground. The flag is cleared first, so the next action moves it on. With isWatered and
    // isBitten both set, two actions are spent, the water first.
    if (champion->isWatered) {
        champion->isWatered = false;
        champion->MoveChampion(champion->origin, champion->origin, moveType, false);
        return;
    }
    if (champion->isBitten) {
        champion->isBitten = false;
        champion->MoveChampion(champion->origin, champion->origin, moveType, false);
        return;
    }
    // The block to be landed on decides the new direction, so the champion turns with the path.
    // With no block there it keeps its direction.
    const Direction heading = target ? target->blockData.direction : champion->direction;
    const bool rotate = heading != champion->direction;
    // Read ahead of MoveChampion, so the turn starts from the direction held before the move.
    // champion is tested again below because the move comes in between.
    const Direction before = champion->direction;
    champion->MoveChampion(champion->origin, next, moveType, rotate);
    if (rotate && champion) champion->RotateChampion(before, heading, champion->championMoveDuration());
}

// A paid continue puts the champion back at the start of a freshly built path: the blocks
// around (0,0) collapsed long ago, so reviving it there on the old path would only drop it.
void PlayManager::ContinueGame(ContinueType /*continueType*/) {
    // Time, distance and score are kept, unlike in ResetGame. The ready state accepts taps while
    // the clock waits for the next action.
    playSceneState = PlaySceneState::ready;
    if (dailyRun) dailyRun->RecordContinue();
    if (newPathManager) newPathManager->InitPath();
    if (!champion) return;
    // Has to be cleared, since PlayerAction refuses every action of a dead champion.
    champion->isDead = false;
    // Faces right because isStarted is still set, so the next move gets no isFirstStep and goes by
    // this direction. Facing down, a step would lead to (0,-1) and not to (1,0).
    champion->InitChampionComponent(Node(0, 0), Direction::right);
    champion->SetTriggerToAnimator("continue");
    if (cameraController) cameraController->SetPosition(Node(0, 0));
    if (gameOverPanel) {
        gameOverPanel->HideGameOverPanel();
        if (gameOverPanel->animator_continue) gameOverPanel->animator_continue->SetTrigger("slideout");
    }
    if (pausePanel) pausePanel->ShowPauseButton(true);
    if (uiManager) {
        if (uiManager->animator_control_transparent) uiManager->animator_control_transparent->SetTrigger("slidein");
        // The game over hid the score (and the timer under it); the continued run shows them again.
        if (uiManager->animator_score) uiManager->animator_score->SetTrigger("fadein");
        uiManager->InitHpUI(champion->maxHp, champion->startingHp, false);
    }
    if (cameraController) cameraController->AnimatePivotAngle(kIdentity, 0.3f);
}

// Ends a run in one of two ways. Without an advert the state changes now and the panel follows
// after 1.5 seconds with the given messages. With one, TicketAds takes over, the state changes
// only when the result arrives, and TicketWithAdsCallBack sets its own text.
void PlayManager::GameOver(std::string upperMessage, std::string lowerMessage) {
    actionQueue.clear();  // taps queued before the death are not taken by the dead champion
    if (dailyRun) dailyRun->RecordEnd();
    PlayerManager* player = PlayerManager::Instance();
    // The cast drops the fraction, so 59.9 seconds count as 59.
    if (player) player->AddToStatistic("playtime", static_cast<int>(time));
    AdsManager* ads = AdsManager::Instance();
    // The ticket count has to be below 0: a player with exactly 0 goes straight to the panel. The
    // advert route also needs useTicket set and an advert service that reports ready.
    if (player && player->ticket < 0 && ads && ads->IsReady() && useTicket) {
        StartSequence(TicketAds());
        return;
    }
    playSceneState = PlaySceneState::gameover;
    // Stops an earlier sequence first, so that a second call does not leave two of them running.
    StopSequence(gameOverSequence_);
    gameOverSequence_ = StartSequence(GameOverHelper(1.5f));
    if (pausePanel) pausePanel->ShowPauseButton(false);
    if (gameOverPanel) gameOverPanel->SetMessage(upperMessage, lowerMessage);
}

void PlayManager::ClearGame() {
    if (isClear || !champion || champion->isDead) return;
    // Set before GameOver: from here PlayerAction refuses input, a second ClearGame returns at the
    // guard, and GameOverHelper sends the continue card away. The collapse is stopped because the
    // champion now stays where it stands.
    isClear = true;
    actionQueue.clear();
    if (newPathManager) newPathManager->StopCollapse();
    GameOver("Campaign", "Clear");
}

Sequence PlayManager::TicketAds() {
    // The same 1.5 seconds the route without an advert waits, which is why the callback starts
    // GameOverHelper with a delay of 0.
    co_await WaitForSeconds(1.5f);
    AdsManager* ads = AdsManager::Instance();
    // Readiness was asked of the default zone; when the ticket zone itself has nothing to
    // show, no result would ever come and the dead run would wait for ever. That counts as
    // a failed advert.
    const bool ready = ads && ads->IsAdvertisementReady("ticket");
    if (ads) {
        ShowOptions options;
        // The result can arrive after the scene has gone; the Ref then tests empty and the result
        // is ignored.
        options.resultCallback = [self = Ref<PlayManager>(this)](AdvertResult result) {
            if (self) self->TicketWithAdsCallBack(result);
        };
        ads->ShowAd(std::move(options), "ticket");
    }
    if (!ready) TicketWithAdsCallBack(AdvertResult::failed);
}

// Each result stores its own ticket figure: 1 after a failed advert, 0 after a skipped one, 5
// after a finished one. All three then go on to the game-over screen. watchTicketAds is set only
// for a finished advert, and ResetGame clears it.
void PlayManager::TicketWithAdsCallBack(AdvertResult result) {
    PlayerManager* player = PlayerManager::Instance();
    switch (result) {
        case AdvertResult::failed:
            if (player) player->SetPlayerTicketToDB(1);
            Log("TicketWithAdsCallBack : failed");
            break;
        case AdvertResult::skipped:
            if (player) player->SetPlayerTicketToDB(0);
            Log("TicketWithAdsCallBack : skipped");
            break;
        case AdvertResult::finished:
            if (player) player->SetPlayerTicketToDB(5);
            Log("TicketWithAdsCallBack : ad finished");
            if (gameOverPanel) gameOverPanel->watchTicketAds = true;
            break;
    }
    playSceneState = PlaySceneState::gameover;
    StopSequence(gameOverSequence_);
    gameOverSequence_ = StartSequence(GameOverHelper(0.0f));
    if (pausePanel) pausePanel->ShowPauseButton(false);
    if (gameOverPanel) gameOverPanel->SetMessage("Game", "Over");
}

// After the delay the controls leave, the run's coins and gems are stored, and the panel is filled
// before it is shown. The coin and gem labels take the values that the storing calls return, so
// those calls have to come first.
Sequence PlayManager::GameOverHelper(float delay) {
    co_await WaitForSeconds(delay);
    PlaySound("gameover");
    if (uiManager) {
        if (uiManager->animator_control_transparent) uiManager->animator_control_transparent->SetTrigger("slideout");
        if (uiManager->animator_score) uiManager->animator_score->SetTrigger("reset");
    }
    if (gameOverPanel) {
        if (gameOverPanel->animator_menu) gameOverPanel->animator_menu->SetTrigger("slidein");
        if (gameOverPanel->animator_labels) gameOverPanel->animator_labels->SetTrigger("slidein");
    }
    if (PlayerManager* player = PlayerManager::Instance()) {
        const int coin = player->AddPlayerCoinToDB(addCoin);
        const int gem = player->AddPlayerGemToDB(addGem);
        if (uiManager) {
            uiManager->UpdateCoin(coin, false);
            uiManager->UpdateGem(gem, false);
        }
    }
    if (gameOverPanel) {
        if (gameOverPanel->label_gotcha) gameOverPanel->label_gotcha->SetActive(true);
        gameOverPanel->SetScoreLabel(score);
        gameOverPanel->InitLabels();
        gameOverPanel->ShowGameOverPanel();
        // A cleared run has nothing to continue; the card leaves once the panel is up.
        if (isClear && gameOverPanel->animator_continue) {
            co_await NextFrame();
            // Tested again because the panel may have gone while the sequence waited for the next
            // frame.
            if (gameOverPanel && gameOverPanel->animator_continue)
                gameOverPanel->animator_continue->SetTrigger("slideout");
        }
    }
}

// A new call replaces a drop that is still pending. The stone itself is placed before the wait;
// only its drop animation is held back by delay.
void PlayManager::MakeTombstone(Node origin, float delay) {
    StopSequence(tombstoneSequence_);
    tombstoneSequence_ = StartSequence(MakeTombstoneHelper(origin, delay));
}

Sequence PlayManager::MakeTombstoneHelper(Node origin, float delay) {
    // One stone at a time: a second death in the run (after a continue) takes the first away.
    if (tombstone) App::Current().Destroy(tombstone.Get());
    tombstone = nullptr;
    if (tombstonePrefab) {
        GameObject* stone = App::Current().Instantiate(*tombstonePrefab);
        tombstone = stone;
        stone->transform.SetPosition(origin.WorldCenter());
    }
    co_await WaitForSeconds(delay);
    // A reset can destroy the stone during the wait.
    if (!tombstone) co_return;
    // The stone's own animator; a bare template without the component drops its first one.
    const TombstoneComponent* stone = tombstone->GetComponent<TombstoneComponent>();
    Animator* animator = stone ? stone->animator.Get() : tombstone->GetComponentInChildren<Animator>();
    if (animator) animator->SetTrigger("drop");
}

// The outline is set even when there is no main panel.
void PlayManager::SetTheme(const Theme& theme) {
    if (mainPanel) mainPanel->ApplyTheme(theme);
    SetChampionOutline(theme.championOutline);
}

void PlayManager::CreateStartupPools() {
    // Unset entries in the scene's list are skipped, and every other template gets the same
    // startupPoolSize.
    std::vector<StartupPool> pools;
    for (const auto& t : startupPoolTemplates)
        if (t) pools.push_back({t.Get(), startupPoolSize});
    Pool().CreateStartupPools(pools);
    // The theme's blocks depend on the champion, so no scene list can name them.
    const PrefabManager* prefabs = PrefabManager::Instance();
    const RepositoryManager* repository = RepositoryManager::Instance();
    const std::optional<ChampionModel> row = repository ? repository->GetChampionData(championId) : std::nullopt;
    // Without the champion's row there is no speed to work from, so the path and HUD pools are not
    // filled. The pools from the scene's list have been made by then.
    if (!row) return;
    // Both pools below depend on this champion's speed, so they no longer fit once championId
    // changes.
    const float stepSeconds = ChampionComponent::MoveDurationAt(row->speed);
    if (prefabs) NewPathManager::FillPathPools(*prefabs, stepSeconds);
    if (uiManager) uiManager->CreateHudPool(stepSeconds);
}

// Empties the pools and fills them again for the champion now in championId, so that field has to
// be set before the call.
void PlayManager::RebuildStartupPools() {
    for (const auto& t : startupPoolTemplates)
        if (t) Pool().DestroyAll(t.Get());
    Pool().Clear();
    CreateStartupPools();
}

// --- fields, operations, dump -------------------------------------------------

void PlayManager::VisitFields(FieldVisitor& v) {
    // The names matter beyond this method: RegisterDump reads playSceneState and playMode by these
    // strings and dumps the run from this table, so a renamed field changes the dump.
    v.Field("newPathManager", newPathManager);
    v.Field("uiManager", uiManager);
    v.Field("inputManager", inputManager);
    v.Field("achievementManager", achievementManager);
    v.Field("cameraController", cameraController);
    v.Field("deathCameraController", deathCameraController);
    v.Field("tombstonePrefab", tombstonePrefab);
    v.List("startupPoolTemplates", startupPoolTemplates);
    v.Field("startupPoolSize", startupPoolSize);
    v.Field("blackMaterial", blackMaterial);
    v.Field("mainPanel", mainPanel);
    v.Field("settingPanel", settingPanel);
    v.Field("championPanel", championPanel);
    v.Field("gotchaPanel", gotchaPanel);
    v.Field("obtainPanel", obtainPanel);
    v.Field("pausePanel", pausePanel);
    v.Field("gameOverPanel", gameOverPanel);
    v.Field("giftPanel", giftPanel);
    v.Field("dailyRun", dailyRun);
    v.Field("championId", championId);
    v.Field("champion", champion);
    v.Enum("playSceneState", playSceneState, PlaySceneStateNames());
    v.Enum("playMode", playMode, PlayModeNames());
    v.Field("isStarted", isStarted);
    v.Field("isClear", isClear);
    v.Field("useTicket", useTicket);
    v.Field("isRandomChampion", isRandomChampion);
    v.Field("isDaily", isDaily);
    v.Field("time", time);
    v.Field("score", score);
    v.Field("addCoin", addCoin);
    v.Field("addGem", addGem);
    v.Field("distance", distance);
    v.Field("kill", kill);
    v.Field("tombstone", tombstone);
}

// Runs an operation by its name and returns false for one it does not know. Both known names lead
// to ResetGame.
bool PlayManager::Call(std::string_view operation) {
    if (operation == "RestartGame") RestartGame();
    else if (operation == "ResetGame") ResetGame();
    else return false;
    return true;
}

// The providers run later, perhaps after this controller is gone, so they hold a Ref and then
// answer with the JSON text null.
void PlayManager::RegisterDump() {
    using nlohmann::json;
    App& app = App::Current();
    const Ref<PlayManager> self(this);
    // Builds a provider for one name from VisitFields. A name that cannot be read there also gives
    // null.
    const auto field = [self](const char* name) {
        return [self, name] { return self ? ReadFieldJson(*self, name).value_or("null") : std::string("null"); };
    };
    app.SetDumpProvider("state", field("playSceneState"));
    app.SetDumpProvider("playMode", field("playMode"));
    // The run is the controller's own state from its field table, with the queued actions.
    app.SetDumpProvider("run", [self]() -> std::string {
        if (!self) return "null";
        // Parsed and written out again so that the queue, which is not among the visited fields,
        // can be added under its own key.
        json run = json::parse(StateFieldsJson(*self));
        json queue = json::array();
        for (PlayerInput i : self->actionQueue) queue.push_back(ToString(i));
        run["queue"] = queue;
        return run.dump();
    });
    // Searches all objects by tag and not the tombstone field, so it needs no self. Inactive
    // stones are left out. A stone placed on cell (2,3) is listed as [2.5,0.0,3.5].
    app.SetDumpProvider("tombstones", [] {
        json list = json::array();
        for (GameObject* o : App::Current().AllObjects())
            if (o->tag == "Tombstone" && o->activeInHierarchy()) {
                const glm::vec3 p = o->transform.position();
                list.push_back({p.x, p.y, p.z});
            }
        return list.dump();
    });
}

}  // namespace tw
