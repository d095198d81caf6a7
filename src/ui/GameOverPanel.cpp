/*
 * Runs the panel shown after a run ends: score and best score, the offer to continue, and the
 * gift, coin double and gacha cards. SetMessage begins a new game over and has to come before
 * SetScoreLabel, because it clears the flag that limits leaderboard reports. InitLabels rebuilds
 * the cards from the stored coins, the run's earnings and the gift clock. Leaving for another
 * panel pairs HideGameOverPanel with HandOver, and ShowGameOverPanelAgain brings everything back.
 * Advert rewards are paid in callbacks, which hold Refs and test them because the panel may be
 * gone by then.
 */
#include "ui/GameOverPanel.h"

#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "data/AchievementType.h"
#include "data/GameManager.h"
#include "data/LocalDateTime.h"
#include "data/PlayerManager.h"
#include "path/MapManager.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "services/AchievementManager.h"
#include "services/AdsManager.h"
#include "services/GPGSManager.h"
#include "ui/ChampionPanel.h"
#include "ui/DeathPicture.h"
#include "ui/GotchaPanel.h"
#include "ui/GameSounds.h"
#include "ui/MainPanel.h"
#include "ui/SettingPanel.h"
#include "ui/UIManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

// Both times are local date-times, so the stored one must be written in local time too, as
// OnGiftButtonClick does. Without a player manager the result is 0, which reads as a gift taken
// just now.
long long SecondsSinceLastGift() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return 0;
    const auto now = ToLocalDateTime(App::Current().WallClock());
    return (now - player->GetLastGiftDateTimeFromDB()).count();
}

// Each map allows 10 units of time, and each whole unit left over is worth 10 points. Three maps
// cleared in 12.7 leave 17.3, which is cut to 17 and pays 170; a time at or over the allowance
// pays nothing.
int ClearBonus(int campaignMaps, float time) {
    const double x = campaignMaps * 10.0 - time;
    return x > 0.0 ? static_cast<int>(x) * 10 : 0;
}

bool IsGiftReady() { return SecondsSinceLastGift() >= GameManager::giftTime; }

// Each term is cut to whole minutes before subtracting, so the wait is rounded up. With a giftTime
// of 600, 59 seconds elapsed still gives 10, 60 gives 9 and 599 gives 1.
long long GiftMinutesLeft(long long elapsedSeconds, int giftTime) { return giftTime / 60 - elapsedSeconds / 60; }

// With a price of 200 and 150 coins the second line reads 50 Coin To Go.
std::string GachaOfferText(int coins, int price) {
    if (coins > price) return "Gacha Box Now!";
    return "Gacha Box\n<size=44>(" + std::to_string(price - coins) + " Coin To Go)</size>";
}

// The limit is inclusive, as in IsGiftReady, so the text changes at the same second as the button.
std::string GiftTimeText(long long elapsedSeconds, int giftTime) {
    if (elapsedSeconds >= giftTime) return "Gift with Ads";
    return "Gift with Ads\n<size=44>(" + std::to_string(GiftMinutesLeft(elapsedSeconds, giftTime)) + " Minute Left)</size>";
}

void GameOverPanel::Awake() {
    const Ref<GameOverPanel> self(this);
    // Each listener keeps a Ref to the panel and tests it at the click, so a button that outlives
    // the panel does nothing. Buttons left unset in the scene are skipped.
    auto on = [self](const Ref<Button>& b, auto action) {
        if (b) b->onClick.AddListener([self, action] { if (self) action(*self); });
    };
    on(button_champion, [](GameOverPanel& p) {
        p.HideGameOverPanel();
        if (PlayManager* pm = p.pm_.get(); pm && pm->championPanel)
            pm->championPanel->OpenChampionPanel(PlaySceneState::gameover, {});
        p.HandOver();
    });
    on(button_setting, [](GameOverPanel& p) {
        p.HideGameOverPanel();
        if (PlayManager* pm = p.pm_.get(); pm && pm->settingPanel)
            pm->settingPanel->OpenSettingPanel(PlaySceneState::gameover);
        p.HandOver();
    });
    on(button_leaderboard, [](GameOverPanel& p) {
        GPGSManager* s = GPGSManager::Instance();
        PlayManager* pm = p.pm_.get();
        if (!s) return;
        // A daily run opens the table of the day it was started for, taken from the run itself
        // rather than from the clock. Without a play manager the infinity board is shown.
        if (pm && pm->isDaily && pm->dailyRun) s->ShowDailyLeaderBoard(pm->dailyRun->date);
        else s->ShowLeaderBoard(pm ? pm->playMode : PlayMode::infinity);
    });
    on(button_achievement, [](GameOverPanel&) {
        if (GPGSManager* s = GPGSManager::Instance()) s->ShowAchievement();
    });
    on(button_share, [](GameOverPanel& p) {
        // The flag is set only after the picture file was written, so a click before that is
        // ignored.
        if (p.hasDeathTexture) p.StartSequence(p.ShareSequence());
    });
    on(button_restart, [](GameOverPanel& p) { p.OnRestartButtonClick(); });
    on(button_endgame, [](GameOverPanel& p) { p.OnEndGameButtonClick(); });
    on(button_continuewithad, [](GameOverPanel& p) { p.OnContinueButtonClick(ContinueType::ads); });
    on(button_continuewithcoin, [](GameOverPanel& p) { p.OnContinueButtonClick(ContinueType::coin); });
    on(button_gift, [](GameOverPanel& p) { p.OnGiftButtonClick(); });
    on(button_gotcha, [](GameOverPanel& p) {
        p.HideGameOverPanel();
        if (PlayManager* pm = p.pm_.get(); pm && pm->gotchaPanel)
            pm->gotchaPanel->OpenGachaPanel(PlaySceneState::gameover, {});
        p.HandOver();
    });
    on(button_coindouble, [](GameOverPanel& p) { p.OnCoinDoubleButtonClick(); });
    InstallDeathCaption();
}

// The source is registered by name outside this panel and would stay there after it, so it is
// removed here.
void GameOverPanel::OnDestroy() { ClearDeathCaption(); }

// The menu and the HUD's top bar slide away when another panel takes over.
void GameOverPanel::HandOver() {
    Trigger(animator_menu, "slideout");
    if (PlayManager* pm = pm_.get(); pm && pm->uiManager) Trigger(pm->uiManager->animator_toppanel, "slideout");
}

void GameOverPanel::ShowGameOverPanel() {
    Trigger(animator_gameover, "fadein");
    Trigger(animator_labels, "reset");
}

// Slides back in what HandOver slid out. The labels get their reset from ShowGameOverPanel first
// and slide in after it. The score and cards are not refreshed here.
void GameOverPanel::ShowGameOverPanelAgain() {
    ShowGameOverPanel();
    Trigger(animator_menu, "slidein");
    Trigger(animator_labels, "slidein");
    if (PlayManager* pm = pm_.get(); pm && pm->uiManager) Trigger(pm->uiManager->animator_toppanel, "slidein");
}

void GameOverPanel::HideGameOverPanel() { Trigger(animator_gameover, "fadeout"); }

// Call this once for each game over and not when the panel merely reopens: a second call would
// bring the continue card back and let the same score be reported again.
void GameOverPanel::SetMessage(const std::string& upperMessage, const std::string& lowerMessage) {
    SetText(text_uppermessage, upperMessage);
    SetText(text_lowermessage, lowerMessage);
    // Every game over offers the continue card again, and has a score of its own to report.
    SetRunEnded(false);
    scoreReported_ = false;
}

// An ended run keeps the continue card away when the panel opens again after another panel.
void GameOverPanel::SetRunEnded(bool ended) {
    if (animator_gameover) animator_gameover->SetBool("ended", ended);
}

void GameOverPanel::InstallDeathCaption() {
    // The rig and the label are looked up at each picture, so a replaced camera rig is picked up
    // without installing again. A missing panel or play manager gives a null camera, and
    // CaptionDrawList then draws nothing.
    InstallDeathCaptionSource([self = Ref<GameOverPanel>(this)]() -> std::pair<const CameraController*, const Text*> {
        if (!self) return {nullptr, nullptr};
        PlayManager* pm = self->pm_.get();
        return {pm ? pm->cameraController.Get() : nullptr, self->deathMessage.Get()};
    });
}

// Everything is read afresh, so this has to run again after the coins, the gift clock or
// watchTicketAds change for the cards to follow.
void GameOverPanel::InitLabels() {
    PlayerManager* player = PlayerManager::Instance();
    PlayManager* pm = pm_.get();
    const int coins = player ? player->GetPlayerCoinFromDB() : 0;
    Show(label_ticket, watchTicketAds);
    Show(label_gotcha, true);

    // The same strict comparison as in GachaOfferText, which keeps the arrow effect, the button
    // colour and the text in agreement.
    const bool affordable = coins > GameManager::gachaPrice;
    Show(updowneffect_gotcha, affordable);
    SetText(text_gotcha, GachaOfferText(coins, GameManager::gachaPrice));
    SetButtonColor(button_gotcha, affordable ? color_enablebuttonbg : color_disablebuttonbg);

    const int addCoin = pm ? pm->addCoin : 0;
    const int addGem = pm ? pm->addGem : 0;
    AdsManager* ads = AdsManager::Instance();
    // Doubling is offered only when the run earned at least coinDoubleValue coins and an advert is
    // ready to play.
    const bool doubleOffered = addCoin >= GameManager::coinDoubleValue && ads && ads->IsReady();
    // The coin double and the gift share one place: the gift shows whenever the double does not,
    // also when the ticket advert's note hides an offered double.
    const bool doubleShown = doubleOffered && !watchTicketAds;
    Show(label_coindouble, doubleShown);
    if (button_coindouble) button_coindouble->gameObject().SetActive(true);
    if (doubleOffered)
        SetText(text_coindouble, addGem <= 0 ? fmt::format("Doubled with Ads\n<size=44>(+{} Coin)</size>", addCoin)
                                             : fmt::format("Doubled with Ads\n<size=44>(+{} Coin, +{} Gem)</size>",
                                                           addCoin, addGem));

    // The clock is read once, so the button, its colour and the remaining minutes cannot disagree
    // across a minute change.
    const long long elapsed = SecondsSinceLastGift();
    const bool giftReady = elapsed >= GameManager::giftTime;
    SetButtonColor(button_gift, giftReady ? color_enablebuttonbg : color_disablebuttonbg);
    if (button_gift) button_gift->gameObject().SetActive(giftReady);
    Show(updowneffect_gift, giftReady);
    SetText(text_gifttime, GiftTimeText(elapsed, GameManager::giftTime));
    Show(label_gift, !doubleShown);
}

// Shows the score and best score and passes the result on to the leaderboard and the achievements.
// It can run more than once for one game over, so whatever must happen only once has to depend on
// service being non-null.
void GameOverPanel::SetScoreLabel(int score) {
    PlayManager* pm = pm_.get();
    if (!pm) return;
    const MapManager* maps = MapManager::Instance();
    // Only a cleared campaign earns the bonus. A score of 42 with a bonus of 170 is shown as
    // 42+170.
    const int bonus = pm->playMode == PlayMode::campaign && pm->isClear && maps
                          ? ClearBonus(static_cast<int>(maps->campaign.size()), pm->time)
                          : 0;
    SetText(text_score, bonus > 0 ? fmt::format("{}+{}", score, bonus) : std::to_string(score));
    // The leaderboard hears of each game over once, though "No thanks" shows the score again.
    GPGSManager* service = scoreReported_ ? nullptr : GPGSManager::Instance();
    // The flag is set only when a service was there to take the score, so a later call can still
    // report it if the service was absent now.
    if (service) scoreReported_ = true;
    // The daily run counts on the day's own table, not on the mode's best.
    if (pm->isDaily && pm->dailyRun) {
        DailyRun& daily = *pm->dailyRun;
        if (service) service->AddScoreToDailyBoard(daily.date, score);
        SetText(text_highestscore, fmt::format("<color={}>Today's Best {}</color>", daily.IsNewDayBest() ? "red" : "white",
                                               daily.DayBest()));
        // The daily branch makes its own achievement call because it returns before the one at the
        // end.
        if (pm->achievementManager) pm->achievementManager->Achievement(AchievementType::point, score);
        return;
    }
    // The board receives the sum, 212 for 42+170, while the stored best and the achievement get
    // the score without the bonus.
    if (service) service->AddScoreToLeaderBoard(pm->playMode, score + bonus);
    // Storing comes before GetBestScore is read for the label, and the result tells whether this
    // run set the record, which turns the text red.
    const bool isNew = GameManager::SetBestScore(pm->playMode, pm->championId, score);
    SetText(text_highestscore, fmt::format("<color={}>Top Score {}</color>", isNew ? "red" : "white",
                                           GameManager::GetBestScore(pm->playMode)));
    if (pm->achievementManager) pm->achievementManager->Achievement(AchievementType::point, score);
}

void GameOverPanel::OnRestartButtonClick() {
    HideGameOverPanel();
    HandOver();
    PlayManager* pm = pm_.get();
    if (!pm) return;
    if (pm->uiManager) pm->uiManager->UpdateTicket();
    if (pm->mainPanel)
        pm->mainPanel->FadeIn([ref = Ref<PlayManager>(pm)] {
            if (ref) ref->RestartGame();
        });
}

// Declining to continue swaps the continue card for the labels and the menu. The score is shown a
// second time here, and scoreReported_ keeps it from reaching the leaderboard twice.
void GameOverPanel::OnEndGameButtonClick() {
    PlayManager* pm = pm_.get();
    if (pm && pm->uiManager) Trigger(pm->uiManager->animator_score, "reset");
    Trigger(animator_labels, "slidein");
    Trigger(animator_menu, "slidein");
    Trigger(animator_continue, "slideout");
    SetRunEnded(true);
    InitLabels();
    if (pm) SetScoreLabel(pm->score);
}

void GameOverPanel::OnContinueButtonClick(ContinueType continueType) {
    PlayManager* pm = pm_.get();
    if (!pm) return;
    if (continueType == ContinueType::coin) {
        PlayerManager* player = PlayerManager::Instance();
        // The price is charged before the run goes on. A result of -1 means the charge was
        // refused, so the method returns with the run still over.
        if (!player || player->AddPlayerCoinToDB(-GameManager::continueCoinValue) == -1) {
            Log("not enough coin");
            return;
        }
        pm->ContinueGame(ContinueType::coin);
        if (pm->uiManager) pm->uiManager->UpdateCoin(player->coin, true);
        return;
    }
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    ShowOptions options;
    options.resultCallback = [ref = Ref<PlayManager>(pm)](AdvertResult result) {
        // The result is logged first, even when the play manager is gone; the run continues only
        // if the log helper reports success and the Ref is still live.
        if (LogAdvertResult("ContinueWithAdsCallBack", result) && ref) ref->ContinueGame(ContinueType::ads);
    };
    ads->ShowAd(std::move(options), "continue");
}

void GameOverPanel::OnGiftButtonClick() {
    AdsManager* ads = AdsManager::Instance();
    // Advert readiness is tested before the clock, so without an advert the gift panel opens even
    // while the wait is still running. With an advert ready, a click during the wait does nothing.
    if (!ads || !ads->IsAdvertisementReady("gift")) {
        OpenGiftPanel();
        return;
    }
    if (!IsGiftReady()) return;
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    // The gift is spent before the advert plays, whatever its result.
    player->SetLastGiftDateTimeFromDB(ToLocalDateTime(App::Current().WallClock()));
    ShowOptions options;
    options.resultCallback = [self = Ref<GameOverPanel>(this)](AdvertResult result) {
        if (!LogAdvertResult("GiftWithAdsCallBack", result)) return;
        if (!self) return;
        // The payout is a multiple of ten: a draw of 7 pays 70 coins.
        const int value = 10 * Random::Range(5, 15);
        PlayerManager* p = PlayerManager::Instance();
        if (p) p->AddPlayerCoinToDB(value);
        if (PlayManager* pm = self->pm_.get(); pm && pm->uiManager && p) pm->uiManager->UpdateCoin(p->coin, false);
        // InitLabels writes the waiting time into the same text, so the message about the coins
        // has to be set after it.
        self->InitLabels();
        SetText(self->text_gifttime, fmt::format("You've got {} coins!", value));
        PlaySound("coin2");
        if (self->button_gift) self->button_gift->gameObject().SetActive(false);
    };
    ads->ShowAd(std::move(options), "gift");
}

// With no advert to pay the gift, the ladder lottery pays it; its curtain tells how long to
// wait when the clock was already spent.
void GameOverPanel::OpenGiftPanel() {
    PlayManager* pm = pm_.get();
    if (!pm || !pm->giftPanel) {
        Log("GameOverPanel.OpenGiftPanel: the scene has no gift panel");
        return;
    }
    HideGameOverPanel();
    HandOver();
    pm->giftPanel->OpenGiftPanel();
}

// Pays the run's coins once more after a completed advert. The amount is read from the play
// manager when the callback runs, not when the button is clicked.
void GameOverPanel::OnCoinDoubleButtonClick() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    ShowOptions options;
    options.resultCallback = [self = Ref<GameOverPanel>(this)](AdvertResult result) {
        if (!LogAdvertResult("CoinDoubleWithAdsCallBack", result)) return;
        PlayManager* pm = self ? self->pm_.get() : nullptr;
        PlayerManager* p = PlayerManager::Instance();
        if (!pm || !p) return;
        const int total = p->AddPlayerCoinToDB(pm->addCoin);
        SetText(self->text_coindouble, fmt::format("You've got {} coin! ", pm->addCoin));
        PlaySound("coin2");
        // Switching the button off stops a second claim, while the card stays up to show the
        // amount received.
        if (self->button_coindouble) self->button_coindouble->gameObject().SetActive(false);
        if (pm->uiManager) pm->uiManager->UpdateCoin(total, true);
    };
    ads->ShowAd(std::move(options), "coindouble");
}

// The flag drops first so that sharing cannot send the previous run's picture while the new one is
// pending. Setting the caption after starting the sequence is still in time, because the sequence
// waits before it takes the picture.
void GameOverPanel::CaptureDeathCamera() {
    hasDeathTexture = false;
    StartSequence(CaptureSequence());
    PlayManager* pm = pm_.get();
    if (pm && deathMessage)
        deathMessage->text = fmt::format("#{}\n{}", pm->champion ? pm->champion->championId : pm->championId, pm->score);
}

Sequence GameOverPanel::CaptureSequence() {
    co_await WaitForSeconds(0.1f);
    // The play manager is fetched after the wait, not before it, since it may have gone in
    // between.
    PlayManager* pm = pm_.get();
    if (!pm || !pm->cameraController) co_return;
    // The file name is fixed, so each capture goes to the same file in the cache folder instead of
    // adding another.
    deathCamfilePath = (std::filesystem::path(App::Current().temporaryCachePath()) / "deathcam.png").string();
    if (WriteDeathCameraPicture(*pm->cameraController, deathCamfilePath)) hasDeathTexture = true;
    else Log("cannot write the death picture: " + deathCamfilePath);
}

Sequence GameOverPanel::ShareSequence() {
    co_await EndOfFrame();
    PlayManager* pm = pm_.get();
    // The share text is built from the current score and champion, while the picture keeps what
    // was captured at the game over. The id of the champion in play is preferred, with the play
    // manager's championId as the fallback.
    if (!pm) co_return;
    const std::string text = fmt::format("{} #{}\n{}", pm->score, pm->champion ? pm->champion->championId : pm->championId,
                                         GameManager::gameWebSite);
    // The share service is a function that may be unset; in that case the click has no effect.
    if (auto& share = App::Current().services().share) share(deathCamfilePath, "Tumblewalk", text);
}

// The scoreReported_ flag is left out because it is state of one game over, which SetMessage
// resets.
void GameOverPanel::VisitFields(FieldVisitor& v) {
    v.Field("animator_gameover", animator_gameover);
    v.Field("text_uppermessage", text_uppermessage);
    v.Field("text_lowermessage", text_lowermessage);
    v.Field("color_enablebuttonbg", color_enablebuttonbg);
    v.Field("color_disablebuttonbg", color_disablebuttonbg);
    v.Field("animator_labels", animator_labels);
    v.Field("text_score", text_score);
    v.Field("text_highestscore", text_highestscore);
    v.Field("button_gift", button_gift);
    v.Field("button_gotcha", button_gotcha);
    v.Field("button_coindouble", button_coindouble);
    v.Field("label_gotcha", label_gotcha);
    v.Field("text_gotcha", text_gotcha);
    v.Field("updowneffect_gotcha", updowneffect_gotcha);
    v.Field("label_coindouble", label_coindouble);
    v.Field("text_coindouble", text_coindouble);
    v.Field("label_gift", label_gift);
    v.Field("text_gifttime", text_gifttime);
    v.Field("updowneffect_gift", updowneffect_gift);
    v.Field("label_ticket", label_ticket);
    v.Field("watchTicketAds", watchTicketAds);
    v.Field("animator_continue", animator_continue);
    v.Field("button_endgame", button_endgame);
    v.Field("button_continuewithad", button_continuewithad);
    v.Field("button_continuewithcoin", button_continuewithcoin);
    v.Field("label_continuewithads", label_continuewithads);
    v.Field("label_continuewithcoin", label_continuewithcoin);
    v.Field("animator_menu", animator_menu);
    v.Field("button_champion", button_champion);
    v.Field("button_setting", button_setting);
    v.Field("button_restart", button_restart);
    v.Field("button_leaderboard", button_leaderboard);
    v.Field("button_achievement", button_achievement);
    v.Field("button_share", button_share);
    v.Field("hasDeathTexture", hasDeathTexture);
    v.Field("deathCamfilePath", deathCamfilePath);
    v.Field("deathMessage", deathMessage);
}

}  // namespace tw
