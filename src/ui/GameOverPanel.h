#pragma once
// The screen after a death: continue (for coins or after an advert) or end the run, the
// score and best score, and the meta-game offers (gacha box, coin doubling, free gift). It
// also writes the death picture the share button sends.
#include <string>

#include "core/PlayManager.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "ui/GiftPanel.h"  // the gift offer opens it

namespace tw {

class Animator;
class Button;
class Text;
class Image;

class GameOverPanel final : public ComponentT<GameOverPanel> {
public:
    Ref<Animator> animator_gameover;
    Ref<Text> text_uppermessage;
    Ref<Text> text_lowermessage;
    Color color_enablebuttonbg{1.0f, 0.78f, 0.0f, 1.0f};
    Color color_disablebuttonbg{0.55f, 0.55f, 0.6f, 1.0f};
    Ref<Animator> animator_labels;
    Ref<Text> text_score;
    Ref<Text> text_highestscore;
    Ref<Button> button_gift;
    Ref<Button> button_gotcha;
    Ref<Button> button_coindouble;
    Ref<GameObject> label_gotcha;
    Ref<Text> text_gotcha;
    Ref<GameObject> updowneffect_gotcha;
    Ref<GameObject> label_coindouble;
    Ref<Text> text_coindouble;
    Ref<GameObject> label_gift;
    Ref<Text> text_gifttime;
    Ref<GameObject> updowneffect_gift;
    Ref<GameObject> label_ticket;
    bool watchTicketAds = false;
    Ref<Animator> animator_continue;
    Ref<Button> button_endgame;
    Ref<Button> button_continuewithad;
    Ref<Button> button_continuewithcoin;
    Ref<GameObject> label_continuewithads;
    Ref<GameObject> label_continuewithcoin;
    Ref<Animator> animator_menu;
    Ref<Button> button_champion;
    Ref<Button> button_setting;
    Ref<Button> button_restart;
    Ref<Button> button_leaderboard;
    Ref<Button> button_achievement;
    Ref<Button> button_share;
    bool hasDeathTexture = false;
    std::string deathCamfilePath;
    Ref<Text> deathMessage;

    void ShowGameOverPanel();
    // Back from a panel opened over it: the panel shows again, its menu, its offers and the
    // HUD's top bar slide back in.
    void ShowGameOverPanelAgain();
    void HideGameOverPanel();
    void InitLabels();
    void SetScoreLabel(int score);
    void SetMessage(const std::string& upperMessage, const std::string& lowerMessage);
    void CaptureDeathCamera();
    void OnContinueButtonClick(ContinueType continueType);
    // The gift offer: the advert gift when an advert is ready, else the gift panel's ladder.
    void OnGiftButtonClick();
    void OnCoinDoubleButtonClick();
    void OnRestartButtonClick();
    void OnEndGameButtonClick();

    void Awake() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // The caption's canvas, drawn into the death camera's picture only.
    void InstallDeathCaption();
    Sequence CaptureSequence();
    Sequence ShareSequence();
    void HandOver();
    void OpenGiftPanel();
    void SetRunEnded(bool ended);
    PlayManagerLink pm_;
    // The leaderboard hears of each game over once: "No thanks" shows the same score again.
    bool scoreReported_ = false;
};

// The gacha offer's text for a wallet; the box is affordable only above its price.
std::string GachaOfferText(int coins, int price);
// The score bonus of a cleared campaign: ten points for each whole second left of ten
// seconds per campaign section.
int ClearBonus(int campaignMaps, float time);
// Whole seconds from the last free gift to now, on the local clock.
long long SecondsSinceLastGift();
// At least giftTime whole seconds have passed since the last free gift.
bool IsGiftReady();
// Minutes left until the next gift, from the whole seconds since the last one: 60 right after
// a claim, 1 during the last minute.
long long GiftMinutesLeft(long long elapsedSeconds, int giftTime);
// The gift offer's text, with the minutes left while the gift is not ready.
std::string GiftTimeText(long long elapsedSeconds, int giftTime);

}  // namespace tw
