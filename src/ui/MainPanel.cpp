/*
 * Runs the title screen: it wires the buttons, shows wallet and best score, switches the play mode
 * and turns the idle scene into a run. InitMainPanel connects the buttons to the methods here,
 * which reach the rest of the scene through pm_ and test it for null before use. SetPlayMode
 * passes the mode to GameManager and the play manager before the scene is reset. FadeIn keeps a
 * callback that ExcuteCallBack runs later, for instance when Call is given that name.
 */
#include "ui/MainPanel.h"

#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "core/DailyRun.h"
#include "data/AchievementType.h"
#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/UISizeType.h"
#include "path/Theme.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/log/DevLog.h"
#include "platform/scene/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "services/AchievementManager.h"
#include "services/GPGSManager.h"
#include "ui/ChampionPanel.h"
#include "ui/GotchaPanel.h"
#include "ui/SettingPanel.h"
#include "ui/UIManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

std::string BestScoreText(int best) { return "<size=50>TOP</size> <size=70>" + std::to_string(best) + "</size>"; }

void MainPanel::InitMainPanel() {
    OnClick(button_more, this, [](MainPanel& p) { p.ToggleMorePanel(); });
    OnClick(button_play, this, [](MainPanel& p) { p.PlayGame(true); });
    OnClick(button_freeplay, this, [](MainPanel& p) { p.PlayGame(false); });
    OnClick(button_daily, this, [](MainPanel& p) { p.PlayDaily(); });
    OnClick(button_setting, this, [](MainPanel& p) { p.OnSettingButtonClick(); });
    OnClick(button_champion, this, [](MainPanel& p) { p.OnChampionButtonClick(); });
    OnClick(button_gotcha, this, [](MainPanel& p) { p.OnGachaButtonClick(); });
    OnClick(button_leaderboard, this, [](MainPanel& p) { p.OnLeaderboardButtonClick(); });
    OnClick(button_achievement, this, [](MainPanel& p) { p.OnAchievementButtonClick(); });
    // Builds a test button's handler from a PlayerManager method, an amount and the purse it
    // touches; the three are captured by copy, as the handler outlives this call. The purse
    // changes even without a uiManager, and only the label is then left as it was.
    auto wallet = [](int (PlayerManager::*add)(int), int amount, bool coin) {
        return [add, amount, coin](MainPanel& p) {
            PlayerManager* player = PlayerManager::Instance();
            PlayManager* pm = p.pm_.get();
            if (!player) return;
            const int total = (player->*add)(amount);
            // A negative total is read as a refused change, so the shown figure stays.
            if (total < 0 || !pm || !pm->uiManager) return;
            if (coin) pm->uiManager->UpdateCoin(total, false);
            else pm->uiManager->UpdateGem(total, false);
        };
    };
    OnClick(button_addcoin, this, wallet(&PlayerManager::AddPlayerCoinToDB, 100, true));
    OnClick(button_usecoin, this, wallet(&PlayerManager::AddPlayerCoinToDB, -100, true));
    OnClick(button_addgem, this, wallet(&PlayerManager::AddPlayerGemToDB, 100, false));
    // The wallet test buttons are for developers only (--dev); a player never sees them.
    const bool dev = App::Current().config().dev;
    for (const Ref<Button>* test : {&button_addcoin, &button_usecoin, &button_addgem})
        if (*test) (*test)->gameObject().SetActive(dev);
    OnClick(button_campaign, this, [](MainPanel& p) { p.SetPlayMode(PlayMode::campaign, true, p.mapFile); });
    OnClick(button_infinity, this, [](MainPanel& p) { p.SetPlayMode(PlayMode::infinity, true, p.mapFile); });
    // The field's present text is used; mapFile serves only when there is no field.
    OnClick(button_test, this, [](MainPanel& p) {
        p.SetPlayMode(PlayMode::test, true, p.input_mapfile ? p.input_mapfile->text : p.mapFile);
    });
    // A file typed while the test mode is on is tried at once.
    if (input_mapfile)
        input_mapfile->onEndEdit.AddListener([self = Ref<MainPanel>(this)](const std::string& file) {
            // The listener can outlive the panel, hence the test of self. A name equal to mapFile
            // is ignored, as merely leaving the field would otherwise reset the scene.
            PlayManager* pm = self ? self->pm_.get() : nullptr;
            if (pm && pm->playMode == PlayMode::test && file != self->mapFile) self->SetPlayMode(PlayMode::test, true, file);
        });
    SetMorePanel(false);
    RefreshTexts();
}

void MainPanel::RefreshTexts() {
    // Without a player both purses read 0, and without a play manager the best score is
    // infinity's.
    PlayerManager* player = PlayerManager::Instance();
    if (text_coin) text_coin->text = std::to_string(player ? player->coin : 0);
    if (text_gem) text_gem->text = std::to_string(player ? player->gem : 0);
    PlayManager* pm = pm_.get();
    if (text_bestscore) text_bestscore->text = BestScoreText(GameManager::GetBestScore(pm ? pm->playMode : PlayMode::infinity));
}

void MainPanel::SetMorePanel(bool open) {
    isMorePanelOpened = open;
    if (wrapper_more) wrapper_more->SetActive(open);
}

void MainPanel::ToggleMorePanel() { SetMorePanel(!isMorePanelOpened); }

void MainPanel::SetPlayMode(PlayMode playMode, bool withRestart, const std::string& mapFileName) {
    // GameManager, the play manager and, in test mode, the map file are all set before ResetGame,
    // so the reset finds the new values in place.
    GameManager::SetPlayMode(playMode);
    PlayManager* pm = pm_.get();
    if (pm) pm->playMode = playMode;
    ShowPlayMode(playMode);
    if (playMode == PlayMode::test) {
        SetMapFile(mapFileName);
        GameManager::SetLastTestMapFile(mapFileName);
    }
    // Only infinity with withRestart false keeps the present scene; campaign and test call
    // ResetGame whatever the flag says, so campaign with false still resets.
    if (pm && (playMode != PlayMode::infinity || withRestart)) pm->ResetGame();
    RefreshTexts();  // the best score is the mode's own
}

void MainPanel::ShowPlayMode(PlayMode playMode) {
    // The loop switches the other outlines off as well as the chosen one on, so a change of mode
    // leaves no old outline lit.
    for (auto [image, mode] : {std::pair{&image_outline_campaign, PlayMode::campaign},
                               std::pair{&image_outline_infinity, PlayMode::infinity},
                               std::pair{&image_outline_test, PlayMode::test}})
        if (*image) (*image)->SetEnabled(mode == playMode);
    // The map-file field only matters to the test mode, so the title shows it only there.
    if (input_mapfile) input_mapfile->gameObject().SetActive(playMode == PlayMode::test);
}

void MainPanel::PlayGame(bool useTicket) {
    PlayerManager* player = PlayerManager::Instance();
    PlayManager* pm = pm_.get();
    // Checked before the play count is raised, so a start that cannot happen is not counted.
    if (!player || !pm) return;
    const int n = player->AddToStatistic("playcount", 1);
    Log("MainPanel.PlayGame()\nplayCount: " + std::to_string(n));
    if (pm->achievementManager) pm->achievementManager->Achievement(AchievementType::run, n);
    pm->useTicket = useTicket;
    if (pm->uiManager) {
        Trigger(pm->uiManager->animator_control_transparent, "slidein");
        Trigger(pm->uiManager->animator_toppanel, "slidein");
        Trigger(pm->uiManager->animator_score, "fadein");
    }
    Trigger(animator, "fadeout");
    pm->playSceneState = PlaySceneState::ready;
    // The clock belongs to infinity and to daily runs of whatever mode, so PlayDaily has to call
    // BeginDaily before this line reads isDaily.
    if (pm->uiManager && pm->uiManager->text_time)
        pm->uiManager->text_time->gameObject().SetActive(pm->playMode == PlayMode::infinity || pm->isDaily);
    if (useTicket) {
        // A negative result means no ticket could be taken; the warning is triggered and the run
        // starts all the same.
        const int left = player->AddPlayerTicketToDB(-1);
        if (left < 0 && pm->uiManager) Trigger(pm->uiManager->animator_adswarn, "fadeinandout");
        if (pm->uiManager) pm->uiManager->UpdateTicket();
    }
    if (CameraController* camera = pm->cameraController.Get()) {
        // The camera goes from the ready size to the running size of the same layout; phone is the
        // default, so an unlisted size type still gets a pair.
        switch (GameManager::GetUISizeType()) {
            case UISizeType::large:
                camera->AnimateCameraSize(camera->camerasize_tablet2_ready, camera->camerasize_tablet2, 0.5f);
                break;
            case UISizeType::medium:
                camera->AnimateCameraSize(camera->camerasize_tablet_ready, camera->camerasize_tablet, 0.5f);
                break;
            default: camera->AnimateCameraSize(camera->camerasize_phone_ready, camera->camerasize_phone, 0.5f); break;
        }
    }
    if (pm->champion)
        pm->champion->RotateChampion(Direction::down, Direction::right, pm->champion->championMoveDuration());
    if (CameraController* camera = pm->cameraController.Get())
        camera->AnimatePivotAngle(Euler(camera->mainAngle), Euler(camera->championRightUpAngle), 0.0f, 1.0f, 0.5f);
}

void MainPanel::PlayDaily() {
    PlayManager* pm = pm_.get();
    // Without a dailyRun nothing starts, rather than an ordinary run under the daily button.
    if (!pm || !pm->dailyRun) return;
    pm->dailyRun->BeginDaily();
    PlayGame(false);  // no ticket; the daily path carries its items all the same
}

void MainPanel::FadeIn(std::function<void()> onFadedIn) {
    // Stored before the animation is triggered, so the callback is in place when ExcuteCallBack is
    // called; the texts are refreshed next, so the title fades in with current figures.
    callback = std::move(onFadedIn);
    RefreshTexts();
    Trigger(animator, "fadein");
}

void MainPanel::FastIn() { Trigger(animator, "fastin"); }
void MainPanel::FastOut() { Trigger(animator, "fastout"); }

void MainPanel::ExcuteCallBack() {
    SetMorePanel(false);
    // The callback is kept after the call, so another ExcuteCallBack runs it again until FadeIn
    // stores a new one.
    if (callback) callback();
}

void MainPanel::OnSettingButtonClick() {
    // The title leaves first, and main is passed so the panel knows where it was opened from.
    FastOut();
    if (PlayManager* pm = pm_.get(); pm && pm->settingPanel) pm->settingPanel->OpenSettingPanel(PlaySceneState::main);
}

void MainPanel::OnChampionButtonClick() {
    FastOut();
    if (PlayManager* pm = pm_.get(); pm && pm->championPanel)
        pm->championPanel->OpenChampionPanel(PlaySceneState::main, {});
}

void MainPanel::OnGachaButtonClick() {
    FastOut();
    if (PlayManager* pm = pm_.get(); pm && pm->gotchaPanel) pm->gotchaPanel->OpenGachaPanel(PlaySceneState::main, {});
}

void MainPanel::OnLeaderboardButtonClick() {
    if (GPGSManager* service = GPGSManager::Instance()) {
        PlayManager* pm = pm_.get();
        service->ShowLeaderBoard(pm ? pm->playMode : PlayMode::infinity);
    }
}

void MainPanel::OnAchievementButtonClick() {
    if (GPGSManager* service = GPGSManager::Instance()) service->ShowAchievement();
}

void MainPanel::SetMapFile(const std::string& file) {
    mapFile = file;
    // Set without a notification, so a name put in by code is not taken for one the player typed.
    if (input_mapfile) input_mapfile->SetTextWithoutNotify(file);
}

void MainPanel::SetBackgroundColor(Color color) { GetMaterial(backgroundMaterial)->color = color; }

void MainPanel::ApplyTheme(const Theme& theme) {
    SetBackgroundColor(theme.backgroundColor);
    if (backgroundParticle) {
        backgroundParticle->material = theme.material;
        backgroundParticle->mesh = theme.mesh;
    }
}

// callback and pm_ are left out, so a visitor cannot restore them; FadeIn has to supply the
// callback anew.
void MainPanel::VisitFields(FieldVisitor& v) {
    v.Field("animator", animator);
    v.Field("button_play", button_play);
    v.Field("button_freeplay", button_freeplay);
    v.Field("button_daily", button_daily);
    v.Field("button_more", button_more);
    v.Field("wrapper_more", wrapper_more);
    v.Field("isMorePanelOpened", isMorePanelOpened);
    v.Field("button_setting", button_setting);
    v.Field("button_leaderboard", button_leaderboard);
    v.Field("button_achievement", button_achievement);
    v.Field("button_champion", button_champion);
    v.Field("button_gotcha", button_gotcha);
    v.Field("button_addcoin", button_addcoin);
    v.Field("button_usecoin", button_usecoin);
    v.Field("button_addgem", button_addgem);
    v.Field("text_coin", text_coin);
    v.Field("text_gem", text_gem);
    v.Field("text_bestscore", text_bestscore);
    v.Field("button_campaign", button_campaign);
    v.Field("button_infinity", button_infinity);
    v.Field("button_test", button_test);
    v.Field("image_outline_campaign", image_outline_campaign);
    v.Field("image_outline_infinity", image_outline_infinity);
    v.Field("image_outline_test", image_outline_test);
    v.Field("input_mapfile", input_mapfile);
    v.Field("mapFile", mapFile);
    v.Field("backgroundMaterial", backgroundMaterial);
    v.Field("backgroundParticle", backgroundParticle);
}

bool MainPanel::Call(std::string_view operation) {
    // Operations arrive by name, so this string must match what the caller sends, odd spelling
    // included; false tells it that the name is unknown here.
    if (operation != "ExcuteCallBack") return false;
    ExcuteCallBack();
    return true;
}

}  // namespace tw
