#pragma once
// The title screen over the idle run: wallet, best score, the two ways to start a run and
// the entries to the other panels. PlayGame turns the idle scene into a run in "ready".
#include <functional>
#include <string>

#include "core/PlayManager.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace tw {

class Animator;
class Button;
class Text;
class Image;
class InputField;
class ParticleSystem;
struct Theme;

class MainPanel final : public ComponentT<MainPanel> {
public:
    Ref<Animator> animator;
    std::function<void()> callback;
    Ref<Button> button_play;
    Ref<Button> button_freeplay;
    Ref<Button> button_daily;
    Ref<Button> button_more;
    Ref<GameObject> wrapper_more;
    bool isMorePanelOpened = false;
    Ref<Button> button_setting;
    Ref<Button> button_leaderboard;
    Ref<Button> button_achievement;
    Ref<Button> button_champion;
    Ref<Button> button_gotcha;
    Ref<Button> button_addcoin;
    Ref<Button> button_usecoin;
    Ref<Button> button_addgem;
    Ref<Text> text_coin;
    Ref<Text> text_gem;
    Ref<Text> text_bestscore;
    Ref<Button> button_campaign;
    Ref<Button> button_infinity;
    Ref<Button> button_test;
    Ref<Image> image_outline_campaign;
    Ref<Image> image_outline_infinity;
    Ref<Image> image_outline_test;
    Ref<InputField> input_mapfile;
    std::string mapFile;
    std::string backgroundMaterial = "menu_background";  // material name
    Ref<ParticleSystem> backgroundParticle;

    void InitMainPanel();
    void SetPlayMode(PlayMode playMode, bool withRestart, const std::string& mapFileName);
    // Outlines the mode's button alone, and shows the map-file field in the test mode only.
    void ShowPlayMode(PlayMode playMode);
    void PlayGame(bool useTicket);
    // The day's run: the date's path, the day's best as a ghost, no ticket.
    void PlayDaily();
    void ToggleMorePanel();
    // Folds the extra buttons away (the fade-in's end and the closing settings panel do).
    void CloseMorePanel() { SetMorePanel(false); }
    void FadeIn(std::function<void()> onFadedIn);
    void FastIn();
    void FastOut();
    void ExcuteCallBack();
    void OnSettingButtonClick();
    void OnChampionButtonClick();
    void OnGachaButtonClick();
    void OnLeaderboardButtonClick();
    void OnAchievementButtonClick();

    // The map-file text and field, as the run controller restores them at scene start.
    void SetMapFile(const std::string& file);
    // The theme's look: background colour of the menu and the background particles.
    void ApplyTheme(const Theme& theme);
    void SetBackgroundColor(Color color);

    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

private:
    void RefreshTexts();
    void SetMorePanel(bool open);
    PlayManagerLink pm_;
};

// "<size=50>TOP</size> <size=70>" + best + "</size>"
std::string BestScoreText(int best);

}  // namespace tw
