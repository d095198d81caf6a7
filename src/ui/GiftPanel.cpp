/*
 * Runs one free-gift draw from opening to payout. Opening resets the animations, repaints the
 * panel from the gift clock and deals the prizes; a pick stamps that clock, locks the panel
 * through isLadderAnimation and starts the ladder clip. The clip's event comes back through Call
 * to LadderResult, which pays the prize and releases the lock. The payout therefore hangs on the
 * clip's event, not on a timer.
 */
#include "ui/GiftPanel.h"

#include <charconv>

#include "data/GameManager.h"
#include "data/LocalDateTime.h"
#include "data/PlayerManager.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/random/Random.h"
#include "platform/random/Utils.h"
#include "platform/ui/Button.h"
#include "ui/GameOverPanel.h"
#include "ui/UIManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

// The gift counts as ready at exactly giftTime seconds. With giftTime 3600, an elapsed time of
// 3600 gives the bare text, while 3599 adds a line with 1 minute left.
std::string CurtainText(long long elapsedSeconds, int giftTime) {
    if (elapsedSeconds >= giftTime) return "Check your luck";
    return "Check your luck\n" + std::to_string(GiftMinutesLeft(elapsedSeconds, giftTime)) + " Minute Left";
}

// Both end checks come first, so the name is longer than the 13-character head and the length
// below cannot go negative. "LadderResult(2)" has 15 characters and leaves 15 - 13 - 1 = 1 digit,
// giving 2. Empty brackets or trailing characters such as "2x" give none.
std::optional<int> LadderResultEnd(std::string_view operation) {
    constexpr std::string_view head = "LadderResult(";
    if (!operation.starts_with(head) || !operation.ends_with(')')) return std::nullopt;
    const std::string_view digits = operation.substr(head.size(), operation.size() - head.size() - 1);
    int end = 0;
    const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), end);
    if (error != std::errc() || rest != digits.data() + digits.size()) return std::nullopt;
    return end;
}

void GiftPanel::Awake() {
    const Ref<GiftPanel> self(this);
    auto on = [self](const Ref<Button>& b, auto action) {
        if (b) b->onClick.AddListener([self, action] { if (self) action(*self); });
    };
    on(button_back, [](GiftPanel& p) { p.OnBackButtonClick(); });
    on(button_shuffle, [](GiftPanel& p) { p.OnShuffleButtonClick(); });
    for (std::size_t i = 0; i < button_choice.size(); ++i)
        on(button_choice[i], [i](GiftPanel& p) { p.OnGiftSelect(static_cast<int>(i)); });
}

void GiftPanel::OpenGiftPanel() {
    // Cleared before the deal below, since OnShuffleButtonClick returns at once while the flag is
    // set.
    isLadderAnimation = false;
    InitGiftPanel();
    Trigger(animator, "fadein");
    Trigger(animator_giftcontainer, "reset");
    OnShuffleButtonClick();
    if (PlayManager* pm = pm_.get()) pm->playSceneState = PlaySceneState::gift;
}

void GiftPanel::InitGiftPanel() {
    Trigger(animator_ladder, "reset");
    Trigger(animator_curtain, "reset");
    PlayerManager* player = PlayerManager::Instance();
    SetText(text_coin, std::to_string(player ? player->GetPlayerCoinFromDB() : 0));
    // One reading of the clock drives the colours, hints and curtain text, so they agree with each
    // other.
    const long long elapsed = SecondsSinceLastGift();
    const bool ready = elapsed >= GameManager::giftTime;
    const Color look = ready ? color_enablebuttonbg : color_disablebuttonbg;
    for (const Ref<Button>& b : button_choice) SetButtonColor(b, look);
    for (const Ref<GameObject>& hint : updowneffect) Show(hint, ready);
    for (const Ref<GameObject>& ring : outline) Show(ring, false);
    SetButtonColor(button_shuffle, look);
    SetText(text_curtain, CurtainText(elapsed, GameManager::giftTime));
}

void GiftPanel::CloseGiftPanel() {
    Trigger(animator, "fadeout");
    if (PlayManager* pm = pm_.get(); pm && pm->gameOverPanel) pm->gameOverPanel->InitLabels();
}

void GiftPanel::OnShuffleButtonClick() {
    // LadderResult pays from candidates, so a new deal while the coin is being traced would change
    // the prize under the running clip.
    if (isLadderAnimation || !IsGiftReady()) return;
    candidates = {0, 50, 100, 200};
    Utils::Shuffle(candidates);
    for (std::size_t i = 0; i < text_candidate.size() && i < candidates.size(); ++i)
        SetText(text_candidate[i], std::to_string(candidates[i]));
}

void GiftPanel::OnGiftSelect(int value) {
    if (isLadderAnimation) return;
    SetButtonColor(button_shuffle, color_disablebuttonbg);
    // The upper bound is exclusive, so this fires one of ladder_0 to ladder_3.
    Trigger(animator_ladder, ("ladder_" + std::to_string(Random::Range(0, 4))).c_str());
    if (!IsGiftReady()) return;
    // The clock is stamped at the pick, before the prize is paid, so IsGiftReady turns down a
    // second pick even once LadderResult has cleared the lock.
    if (PlayerManager* player = PlayerManager::Instance())
        player->SetLastGiftDateTimeFromDB(ToLocalDateTime(App::Current().WallClock()));
    isLadderAnimation = true;
    Trigger(animator_curtain, "slideout");
    StartSequence(TraceSequence(value));
    for (std::size_t i = 0; i < button_choice.size(); ++i)
        SetButtonColor(button_choice[i], static_cast<int>(i) == value ? color_enablebuttonbg : color_disablebuttonbg);
    for (const Ref<GameObject>& hint : updowneffect) Show(hint, false);
    for (std::size_t i = 0; i < outline.size(); ++i) Show(outline[i], static_cast<int>(i) == value);
    // OnBackKey checks this button's visibility, so hiding it blocks the device key as well until
    // LadderResult shows it again.
    if (button_back) button_back->gameObject().SetActive(false);
}

Sequence GiftPanel::TraceSequence(int value) {
    // Half a second passes between the curtain's slideout and the trace, whose trigger carries the
    // start picked: value 2 fires select_2.
    co_await WaitForSeconds(0.5f);
    Trigger(animator_ladder, ("select_" + std::to_string(value)).c_str());
}

// The value is the end reached, not the start picked, and indexes candidates: after a deal of 100,
// 0, 200, 50, end 2 pays 200. An end outside the list pays nothing and is logged, yet the back
// button and the lock are released either way.
void GiftPanel::LadderResult(int value) {
    if (button_back) button_back->gameObject().SetActive(true);
    PlayerManager* player = PlayerManager::Instance();
    if (player && value >= 0 && value < static_cast<int>(candidates.size())) {
        const int total = player->AddPlayerCoinToDB(candidates[static_cast<std::size_t>(value)]);
        SetText(text_coin, std::to_string(total));
        if (PlayManager* pm = pm_.get(); pm && pm->uiManager) pm->uiManager->UpdateCoin(player->coin, false);
    } else if (player) {
        Log("GiftPanel.LadderResult: no ladder end " + std::to_string(value));
    }
    isLadderAnimation = false;
}

void GiftPanel::OnBackButtonClick() {
    CloseGiftPanel();
    PlayManager* pm = pm_.get();
    if (!pm) return;
    pm->playSceneState = PlaySceneState::gameover;
    if (GameOverPanel* gameOver = pm->gameOverPanel.Get()) {
        gameOver->ShowGameOverPanel();
        Trigger(gameOver->animator_menu, "slidein");
        Trigger(gameOver->animator_labels, "slidein");
    }
    if (pm->uiManager) Trigger(pm->uiManager->animator_toppanel, "slidein");
}

void GiftPanel::OnBackKey() {
    if (button_back && button_back->gameObject().activeInHierarchy()) OnBackButtonClick();
}

bool GiftPanel::Call(std::string_view operation) {
    const std::optional<int> end = LadderResultEnd(operation);
    if (!end) return false;
    LadderResult(*end);
    return true;
}

void GiftPanel::VisitFields(FieldVisitor& v) {
    v.Field("button_back", button_back);
    v.Field("animator", animator);
    v.List("button_choice", button_choice);
    v.List("updowneffect", updowneffect);
    v.List("outline", outline);
    v.Field("button_shuffle", button_shuffle);
    v.List("text_candidate", text_candidate);
    v.Field("color_enablebuttonbg", color_enablebuttonbg);
    v.Field("color_disablebuttonbg", color_disablebuttonbg);
    v.Field("text_coin", text_coin);
    v.Field("animator_ladder", animator_ladder);
    v.Field("animator_curtain", animator_curtain);
    v.Field("animator_giftcontainer", animator_giftcontainer);
    v.Field("isLadderAnimation", isLadderAnimation);
    v.Field("text_curtain", text_curtain);
}

}  // namespace tw
