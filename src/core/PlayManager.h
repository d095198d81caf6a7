#pragma once
// The run controller of the play scene: one run from reset to game over. It keeps the
// scene state every panel and the input reader consult, turns queued actions into champion
// moves, starts the path's collapse on the first action, counts the run time, ends and
// continues runs, drops the tombstone, applies a theme and routes the back button.
// Everything in the play scene finds it through the object tagged "PlayManager".
#include <deque>
#include <string>
#include <vector>

#include "core/DailyRun.h"
#include "core/RunTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/sequence/Sequence.h"

namespace tw {

class NewPathManager;
class UIManager;
class InputManager;
class AchievementManager;
class CameraController;
class ChampionComponent;
class MainPanel;
class SettingPanel;
class ChampionPanel;
class GotchaPanel;
class ObtainPanel;
class PausePanel;
class GameOverPanel;
class GiftPanel;
class Material;
struct Theme;
enum class AdvertResult;

// Block collapse timing for a champion progress value: the block shivers after the delay
// and falls after delay + shiveringDuration; both shorten as the run grows.
struct CollapseTiming {
    float delay;
    float shiveringDuration;
};
CollapseTiming CollapseTimingFor(int progress);

class PlayManager final : public ComponentT<PlayManager> {
public:
    // --- scene references ---
    Ref<NewPathManager> newPathManager;
    Ref<UIManager> uiManager;
    Ref<InputManager> inputManager;
    Ref<AchievementManager> achievementManager;
    Ref<CameraController> cameraController;
    Ref<CameraController> deathCameraController;
    Ref<GameObject> tombstonePrefab;
    // Templates the object pool fills at scene start, startupPoolSize instances each.
    std::vector<Ref<GameObject>> startupPoolTemplates;
    int startupPoolSize = 16;
    std::string blackMaterial;  // material name of the champion's burnt look
    Ref<MainPanel> mainPanel;
    Ref<SettingPanel> settingPanel;
    Ref<ChampionPanel> championPanel;
    Ref<GotchaPanel> gotchaPanel;
    Ref<ObtainPanel> obtainPanel;
    Ref<PausePanel> pausePanel;
    Ref<GameOverPanel> gameOverPanel;
    Ref<GiftPanel> giftPanel;
    Ref<DailyRun> dailyRun;

    // --- run state ---
    std::string championId;
    Ref<ChampionComponent> champion;
    PlaySceneState playSceneState = PlaySceneState::main;
    PlayMode playMode = PlayMode::infinity;
    bool isStarted = false;
    bool isClear = false;
    bool useTicket = false;
    bool isRandomChampion = false;
    bool isDaily = false;  // the day's run: its path comes from the date
    float time = 0.0f;
    int score = 0;
    int addCoin = 0;
    int addGem = 0;
    int distance = 0;
    int kill = 0;
    std::deque<PlayerInput> actionQueue;
    Ref<GameObject> tombstone;

    // Whether the path carries items: in ticket runs and in the daily run.
    bool CarriesItems() const { return useTicket || isDaily; }

    // --- operations ---
    void OnPressBackButton();
    void RestartGame();
    void ResetGame();
    void AddActionToQueue(PlayerInput input);
    void PlayerAction(PlayerInput input);
    Node GetNextNode(const ChampionComponent& c, PlayerInput input, bool isFirstStep) const;
    void ContinueGame(ContinueType continueType);
    void GameOver(std::string upperMessage, std::string lowerMessage);
    // The champion reached the campaign's finish: the run ends as a clear.
    void ClearGame();
    void TicketWithAdsCallBack(AdvertResult result);
    void SetTheme(const Theme& theme);
    // Fills the pools of startupPoolTemplates; rebuilding destroys every instance of them
    // first and forgets every pool, as a change of theme asks.
    void CreateStartupPools();
    void RebuildStartupPools();
    void MakeTombstone(Node origin, float delay);

    // The scene's controller, or null outside the play scene.
    static PlayManager* Find();

    // --- engine hooks ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

private:
    Sequence TicketAds();
    Sequence GameOverHelper(float delay);
    Sequence MakeTombstoneHelper(Node origin, float delay);
    void RegisterDump();

    SequenceHandle gameOverSequence_;
    SequenceHandle tombstoneSequence_;
};

// Components of the play scene find the controller once, on first use, and keep it.
class PlayManagerLink {
public:
    PlayManager* get();
    PlayManager* operator->() { return get(); }
    explicit operator bool() { return get() != nullptr; }

private:
    Ref<PlayManager> cached_;
};

}  // namespace tw
