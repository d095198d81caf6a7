/*
 * Turns the values of a run into text, heart sprites and short-lived labels. HP and SP are read
 * from the champion through pm_ and tickets from PlayerManager, while distance, kills, coins,
 * gems, score and time are passed in by the caller. InitUIManager builds the heart row that
 * UpdateHpUI later recolours, so it or InitHpUI has to run first. A floating label is spawned from
 * the pool, placed by Init, lifted clear of its neighbours by StandClearOf, and goes back to the
 * pool when its delayed DestroyHud runs. Widgets are mostly optional: a missing one is skipped and
 * the rest still update.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/CameraController.h"
#include "core/ChampionComponent.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/log/DevLog.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/ChampionPanel.h"
#include "ui/GotchaPanel.h"
#include "ui/GameOverPanel.h"
#include "ui/MainPanel.h"
#include "ui/ObtainPanel.h"
#include "ui/WidgetHelpers.h"

namespace tw {

// Works in whole numbers after the first rounding: 65.25 s gives 65250 ms, 6525 hundredths, 65
// whole seconds, and so "01:05.25". Negative times count as zero.
std::string FormatRunTime(float seconds) {
    // To the nearest millisecond first, so a time a float hair short of 65.25 (as sums of
    // fixed steps are) still shows 65.25; then the hundredths that have passed, cut and never
    // rounded up, so 59.999 s is still 00:59.99 and not a minute.
    const long long millis = std::llround(static_cast<double>(std::max(0.0f, seconds)) * 1000.0);
    const long long hundredths = millis / 10;
    const long long totalSeconds = hundredths / 100;
    // There is no hours field, so minutes wrap: 3600 s reads "00:00." again.
    const int minutes = static_cast<int>((totalSeconds / 60) % 60);
    const int secs = static_cast<int>(totalSeconds % 60);
    const int frac = static_cast<int>(hundredths % 100);
    std::string text = fmt::format("{:02}:{:02}.", minutes, secs);
    // On a whole second nothing follows the dot, so 60 s is "01:00.". Otherwise only a last zero
    // is dropped: 50 becomes "5", while 5 is padded to "05" and keeps its leading zero, which
    // tells .05 from .5.
    if (frac != 0) {
        std::string digits = fmt::format("{:02}", frac);
        if (digits.back() == '0') digits.pop_back();
        text += digits;
    }
    return text;
}

// The 5 is fixed text and the count is not clamped to it, so a value of 7 reads "Ticket 7/5".
std::string TicketText(int value) { return fmt::format("Ticket {}/5", value); }

// Zero and negative counts both get the ads wording; one ticket is enough for the other.
std::string PlayButtonText(int value) {
    return value >= 1 ? "Play\n<color=#FFC600><size=40>USE 1 Ticket</size></color>"
                      : "Play\n<color=#FFC600><size=40>Ads after run</size></color>";
}

// --- HeartSlot -----------------------------------------------------------------

void HeartSlot::SetHeartSlot(HeartStatus heartStatus) {
    // Recorded before the image is checked, so the "hearts" dump is right even for a slot without
    // a fill image.
    status = heartStatus;
    if (!image_fill) return;
    // An empty slot has its fill switched off, and the half and full cases only change the sprite.
    // Without switching it on here first, a heart that was once empty would stay hidden after
    // healing.
    image_fill->SetEnabled(true);
    switch (heartStatus) {
        case HeartStatus::empty: image_fill->SetEnabled(false); break;
        case HeartStatus::half: image_fill->sprite = sprite_heart_half; break;
        case HeartStatus::full: image_fill->sprite = sprite_heart_full; break;
        default: Log("????"); break;
    }
}

// status is not visited; SetHeartSlot sets it.
void HeartSlot::VisitFields(FieldVisitor& v) {
    v.Field("image_bg", image_bg);
    v.Field("image_fill", image_fill);
    v.Field("sprite_heart_full", sprite_heart_full);
    v.Field("sprite_heart_half", sprite_heart_half);
}

// --- CanvasHud -----------------------------------------------------------------

void CanvasHud::Awake() {
    // Taken before StandClearOf can move the lane, as OnEnable puts a reused label back to this
    // place.
    if (lane) laneHome_ = lane->anchoredPosition;
}

void CanvasHud::OnEnable() {
    // A label back from the pool starts its life, and its lane, over again; the animator
    // starts its rise and fade over by itself.
    if (lane) lane->anchoredPosition = laneHome_;
    // A call still waiting from an earlier use of this label would otherwise end the new one too
    // soon.
    CancelInvoke("DestroyHud");
    Invoke("DestroyHud", lifeTime);
}

// Sets the text and colours first, so they are right even when there is no camera or rectangle and
// the label cannot be placed. The position is worked out just once, so the label does not follow a
// target that moves on.
void CanvasHud::Init(glm::vec3 position, const std::string& message, glm::vec3 localOffset, Color fontColor,
                     Color outlineColor) {
    SetMessageText(message);
    SetMessageColor(fontColor, outlineColor);
    PlayManager* pm = PlayManager::Find();
    Camera* camera = pm && pm->cameraController ? pm->cameraController->mainCamera.Get() : nullptr;
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!camera || !rect) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(position + worldOffset + localOffset);
    // Screen pixels to the parent's canvas units; the label is placed once and stays. A
    // container without a rectangle of its own fills its parent, so its node is asked for.
    GameObject* parent = gameObject().parent();
    // With no parent node, or a scale that is not positive, the scale stays 1 and the origin zero,
    // which also keeps the division below from dividing by zero.
    const auto node = parent ? NodeOf(*parent, CurrentScreenSize()) : std::nullopt;
    float scale = 1.0f;
    glm::vec2 origin(0.0f);
    if (node && node->scale.x > 0.0f) {
        scale = node->scale.x;
        const UiRect area = node->Screen();
        origin = {area.x, area.y};
    }
    // Both anchors go to the parent's corner at (0, 0), because the position below is measured
    // from there.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    // For a screen point of (600, 400), a parent starting at (100, 0) and a scale of 2, the label
    // lands at (250, 200). screenOffset is added after the division, so it is in canvas units and
    // not in pixels; its z is dropped.
    rect->anchoredPosition = (glm::vec2(screen.x, screen.y) - origin) / scale + glm::vec2(screenOffset);
}

void CanvasHud::SetMessageText(const std::string& message) {
    if (text) text->text = message;
}

void CanvasHud::SetMessageColor(Color fontColor, Color outlineColor) {
    if (text) text->color = fontColor;
    if (outline) outline->effectColor = outlineColor;
}

// Hands the object back to the pool instead of destroying it, so whatever a use changes must be
// reset in OnEnable or Init.
void CanvasHud::DestroyHud() { Pool().Recycle(&gameObject()); }

namespace {

// Where a label's text stands in its container: the label's place plus its lane's lift.
glm::vec2 LanePlace(const CanvasHud& hud) {
    const auto* rect = hud.gameObject().GetComponent<RectTransform>();
    glm::vec2 at = rect ? rect->anchoredPosition : glm::vec2(0.0f);
    if (hud.lane) at += hud.lane->anchoredPosition;
    return at;
}

}  // namespace

// Needs Init to have run on this label, since the test compares final places. Each test uses this
// label's own box for both sides, so it takes the labels to be of like size.
void CanvasHud::StandClearOf(const std::vector<CanvasHud*>& others) {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    if (!lane || !rect) return;
    // One line of text is about two thirds of the label's box.
    const glm::vec2 box = rect->sizeDelta;
    const float line = box.y * 0.7f;
    const auto covers = [&](const CanvasHud& other) {
        const glm::vec2 d = LanePlace(other) - LanePlace(*this);
        // The comparison is strict, so labels exactly one line apart count as clear; otherwise a
        // single lift would never be enough.
        return std::abs(d.x) < box.x * 0.6f && std::abs(d.y) < line;
    };
    // All the others are tested again after each lift, since rising clear of one label can land on
    // the next. With a box 40 high a line is 28: if labels stand at 0 and 28, a new one at 0 is
    // lifted to 28, then to 56, and stops. After eight lifts it stays where it is, even if it
    // still covers something, so the loop always ends.
    for (int lift = 0; lift < 8; ++lift) {
        const bool clear = std::none_of(others.begin(), others.end(), [&](CanvasHud* o) {
            return o && o != this && covers(*o);
        });
        if (clear) return;
        lane->anchoredPosition.y += line;
    }
}

// laneHome_ is left out because Awake takes it from the lane.
void CanvasHud::VisitFields(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("outline", outline);
    v.Field("animator", animator);
    v.Field("lane", lane);
    v.Field("worldOffset", worldOffset);
    v.Field("screenOffset", screenOffset);
    v.Field("lifeTime", lifeTime);
}

// Runs an operation by name and returns false for a name it does not know. The string matches the
// one OnEnable gives to Invoke and CancelInvoke, so change them together.
bool CanvasHud::Call(std::string_view operation) {
    if (operation != "DestroyHud") return false;
    DestroyHud();
    return true;
}

// --- UIManager -----------------------------------------------------------------

namespace {
// A wallet line grows with a run's pickups: its labels get the room as the HUD wakes, not at
// the first pickup.
void MakeWalletRoom(const Ref<Text>& label) {
    if (label) label->text.reserve(ChampionComponent::kWalletTextRoom);
}
}  // namespace

void UIManager::Awake() {
    // Generic because the HUD and the four panels are unrelated types that merely share the names
    // text_coin and text_gem.
    const auto walletRoomOf = [](auto* holder) {
        if (!holder) return;
        MakeWalletRoom(holder->text_coin);
        MakeWalletRoom(holder->text_gem);
    };
    walletRoomOf(this);
    if (PlayManager* pm = pm_.get()) {
        walletRoomOf(pm->mainPanel.Get());
        walletRoomOf(pm->gotchaPanel.Get());
        walletRoomOf(pm->obtainPanel.Get());
        walletRoomOf(pm->championPanel.Get());
    }
    for (Animator* a : {animator_score.Get(), animator_toppanel.Get(), animator_control_transparent.Get()})
        if (a) a->gameObject().SetActive(true);
    if (PlayManager* pm = pm_.get(); pm && pm->gameOverPanel) {
        if (pm->gameOverPanel->animator_menu) pm->gameOverPanel->animator_menu->gameObject().SetActive(true);
        if (pm->gameOverPanel->animator_continue) pm->gameOverPanel->animator_continue->gameObject().SetActive(true);
    }
    // The provider outlives this call, so it holds a Ref and tests it each time it is asked,
    // answering "null" once the manager is gone.
    const Ref<UIManager> self(this);
    App::Current().SetDumpProvider("hearts", [self] {
        if (!self) return std::string("null");
        nlohmann::json list = nlohmann::json::array();
        for (const auto& h : self->hearts)
            if (h) list.push_back(ToString(h->status));
        return list.dump();
    });
}

// The heart row is built only if the champion, the repository and the champion's data row are all
// found; the ticket labels and the SP bar are set up either way. The bar runs to 100 and starts at
// zero without telling its listeners.
void UIManager::InitUIManager() {
    PlayManager* pm = pm_.get();
    RepositoryManager* repository = RepositoryManager::Instance();
    if (pm && pm->champion && repository)
        if (auto row = repository->GetChampionData(pm->champion->championId))
            InitHpUI(row->maxHp, row->startingHp, false);
    UpdateTicket();
    if (slider_sp) {
        slider_sp->maxValue = 100.0f;
        slider_sp->SetValueWithoutNotify(0.0f);
    }
}

// Clears the container before building, so Refs to the old slots must not be kept; InitHpUI
// replaces its list with the result. With maxHp 5 and startingHp 3, slots 0 to 2 are full and 3
// and 4 empty. A startingHp above maxHp just fills the row, and a maxHp of zero leaves it empty.
std::vector<Ref<HeartSlot>> FillHeartRow(GameObject* container, const GameObject* slotPrefab, int maxHp, int startingHp) {
    std::vector<Ref<HeartSlot>> slots;
    DestroyChildren(container);
    for (int i = 0; i < maxHp && slotPrefab && container; ++i) {
        GameObject* slot = App::Current().Instantiate(*slotPrefab, container);
        slot->transform.localScale = glm::vec3(1.0f);
        slot->transform.localPosition = glm::vec3(0.0f);
        // An instance without a HeartSlot stays in the container but is not returned, so the list
        // can be shorter than maxHp.
        if (auto* heart = slot->GetComponent<HeartSlot>()) {
            slots.emplace_back(heart);
            heart->SetHeartSlot(i < startingHp ? HeartStatus::full : HeartStatus::empty);
        }
    }
    return slots;
}

void UIManager::InitHpUI(int maxHp, int startingHp, bool withAnimation) {
    // Held between 1 and 7: a maxHp of 0 still gives a count of 1, and 9 gives 7.
    if (grid) grid->constraintCount = std::clamp(maxHp, 1, 7);
    hearts = FillHeartRow(container_heart.Get(), heartSlotPrefab.Get(), maxHp, startingHp);
    // Has to follow the filling of the row, so that the new slots are the ones arranged.
    if (layoutgroup_heart) layoutgroup_heart->ArrangeNow();
    if (withAnimation) Trigger(animator_heart, "update");
}

// Recolours the slots already there, one HP to a heart, and adds none: a changed maximum needs
// InitHpUI. Without a champion HP counts as zero and every heart is emptied.
void UIManager::UpdateHpUI(bool withAnimation) {
    PlayManager* pm = pm_.get();
    const int hp = pm && pm->champion ? pm->champion->currentHp : 0;
    for (std::size_t i = 0; i < hearts.size(); ++i)
        if (hearts[i]) hearts[i]->SetHeartSlot(static_cast<int>(i) < hp ? HeartStatus::full : HeartStatus::empty);
    if (withAnimation) Trigger(animator_heart, "update");
}

// Without a PlayerManager both labels keep their last text.
void UIManager::UpdateTicket() {
    if (PlayerManager* player = PlayerManager::Instance()) UpdateTicket(player->ticket);
}

// Both labels come from the same value, so the counter and the play button cannot disagree.
void UIManager::UpdateTicket(int value) {
    SetText(text_ticket, TicketText(value));
    SetText(text_start, PlayButtonText(value));
}

void UIManager::UpdateDistance(int value, bool withAnimation) {
    SetText(text_distance, std::to_string(value));
    if (withAnimation) Trigger(animator_distance, "update");
}

void UIManager::UpdateKill(int value, bool withAnimation) {
    SetText(text_kill, std::to_string(value));
    if (withAnimation) Trigger(animator_kill, "update");
}

void UIManager::UpdateSp() {
    PlayManager* pm = pm_.get();
    // sp is passed on unscaled, so it is read against the maximum of 100 set in InitUIManager.
    if (slider_sp && pm && pm->champion) slider_sp->SetValue(pm->champion->sp);
}

void UIManager::UpdateCoin(int value, bool withAnimation) { UpdateCoin(std::to_string(value), withAnimation); }

// The int form ends up here as well. Only the HUD's own label is animated; the panels just take
// the text, whether or not they are open. Another panel with a wallet has to be added here, in
// UpdateGem and in Awake.
void UIManager::UpdateCoin(const std::string& value, bool withAnimation) {
    SetText(text_coin, value);
    if (withAnimation) Trigger(animator_coin, "update");
    if (PlayManager* pm = pm_.get()) {
        if (pm->mainPanel) SetText(pm->mainPanel->text_coin, value);
        if (pm->gotchaPanel) SetText(pm->gotchaPanel->text_coin, value);
        if (pm->obtainPanel) SetText(pm->obtainPanel->text_coin, value);
        if (pm->championPanel) SetText(pm->championPanel->text_coin, value);
    }
}

void UIManager::UpdateGem(int value, bool withAnimation) { UpdateGem(std::to_string(value), withAnimation); }

void UIManager::UpdateGem(const std::string& value, bool withAnimation) {
    SetText(text_gem, value);
    if (withAnimation) Trigger(animator_gem, "update");
    if (PlayManager* pm = pm_.get()) {
        if (pm->mainPanel) SetText(pm->mainPanel->text_gem, value);
        if (pm->gotchaPanel) SetText(pm->gotchaPanel->text_gem, value);
        if (pm->obtainPanel) SetText(pm->obtainPanel->text_gem, value);
        if (pm->championPanel) SetText(pm->championPanel->text_gem, value);
    }
}

void UIManager::UpdateScoreUI(int value, int /*value2*/, std::optional<Color> color, std::optional<Color> outline) {
    UpdateScoreUI(std::to_string(value), color, outline);
}

// A colour left out means white text and a black outline, not the last colours used, so a tinted
// message does not tint the plain score after it. The animation plays on each call; there is no
// flag to hold it back.
void UIManager::UpdateScoreUI(const std::string& message1, std::optional<Color> color, std::optional<Color> outline) {
    if (text_score) {
        text_score->text = message1;
        text_score->color = color.value_or(Color{1, 1, 1, 1});
    }
    if (text_scoreoutline) text_scoreoutline->effectColor = outline.value_or(Color{0, 0, 0, 1});
    Trigger(animator_score, "update");
}

void UIManager::MakeCanvasMessageHud(const GameObject& target, const std::string& message, glm::vec3 localOffset,
                                     Color fontColor, Color outlineColor) {
    MakeCanvasMessageHud(target.transform.position(), message, localOffset, fontColor, outlineColor);
}

void UIManager::MakeCanvasMessageHud(glm::vec3 position, const std::string& message, glm::vec3 localOffset,
                                     Color fontColor, Color outlineColor) {
    if (!canvasHudPrefab || !container_hud) return;
    // Labels come and go with every pickup and hit: they are kept in a pool.
    ObjectPool& pool = Pool();
    // Comes before Spawn so that the prefab has a pool even if CreateHudPool was not called.
    pool.EnsurePool(canvasHudPrefab.Get());
    GameObject* label = pool.Spawn(canvasHudPrefab.Get(), container_hud.Get());
    if (!label) return;
    label->transform.localScale = glm::vec3(1.0f);
    auto* hud = label->GetComponent<CanvasHud>();
    if (!hud) return;
    // Must come before StandClearOf, which reads the place set here.
    hud->Init(position, message, localOffset, fontColor, outlineColor);
    // Rebuilt for each label, as the pointers are good only for this call; keeping the vector as a
    // member saves its storage from being allocated anew.
    liveHuds_.clear();
    for (std::size_t i = 0; i < container_hud->childCount(); ++i) {
        GameObject* child = container_hud->GetChild(i);
        // Inactive children show no text, so they must not push the new label upwards.
        if (!child->activeSelf()) continue;
        if (auto* other = child->GetComponent<CanvasHud>(); other && other != hud) liveHuds_.push_back(other);
    }
    hud->StandClearOf(liveHuds_);
}

void UIManager::CreateHudPool(float stepSeconds) {
    const GameObject* prefab = canvasHudPrefab.Get();
    const CanvasHud* hud = prefab ? prefab->GetComponent<CanvasHud>() : nullptr;
    // A step time of zero or less would make the division below meaningless, so no pool is made.
    if (!hud || stepSeconds <= 0.0f) return;
    // A landing shows a label for its pickup and one for a hit; each lives its lifeTime.
    const int landings = static_cast<int>(std::ceil(hud->lifeTime / stepSeconds)) + 1;
    // With a lifeTime of 0.5 s and a step every 0.2 s, 2.5 rounds up to 3, one more makes 4
    // landings, and two labels for each make 8.
    Pool().CreatePool(prefab, 2 * landings);
}

void UIManager::UpdateTimer(float time) { SetText(text_time, FormatRunTime(time)); }

// liveHuds_ is not visited, since it is refilled whenever a label is made.
void UIManager::VisitFields(FieldVisitor& v) {
    v.Field("canvas", canvas);
    v.Field("animator_toppanel", animator_toppanel);
    v.Field("text_distance", text_distance);
    v.Field("animator_distance", animator_distance);
    v.Field("text_kill", text_kill);
    v.Field("animator_kill", animator_kill);
    v.Field("text_coin", text_coin);
    v.Field("animator_coin", animator_coin);
    v.Field("text_gem", text_gem);
    v.Field("animator_gem", animator_gem);
    v.Field("text_ticket", text_ticket);
    v.Field("text_start", text_start);
    v.Field("animator_control_transparent", animator_control_transparent);
    v.Field("animator_adswarn", animator_adswarn);
    v.Field("button_jump", button_jump);
    v.Field("button_step", button_step);
    v.Field("layoutgroup_heart", layoutgroup_heart);
    v.Field("animator_heart", animator_heart);
    v.Field("container_heart", container_heart);
    v.Field("heartSlotPrefab", heartSlotPrefab);
    v.List("hearts", hearts);
    v.Field("grid", grid);
    v.Field("slider_sp", slider_sp);
    v.Field("text_score", text_score);
    v.Field("text_scoreoutline", text_scoreoutline);
    v.Field("animator_score", animator_score);
    v.Field("text_time", text_time);
    v.Field("container_hud", container_hud);
    v.Field("canvasHudPrefab", canvasHudPrefab);
    v.Field("color_gem", color_gem);
}

}  // namespace tw
