#pragma once
// The heads-up display of a run: hearts, the big score, the timer, the wallet (mirrored on
// the menu panels), the ticket counter and play-button label, the SP bar and the floating
// labels over the champion. It only shows what the run tells it.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace tw {

class Animator;
class Canvas;
class Text;
class Outline;
class Button;
class Image;
class Slider;
class LayoutGroup;
class RectTransform;
class GridLayoutGroup;

class HeartSlot final : public ComponentT<HeartSlot> {
public:
    Ref<Image> image_bg;
    Ref<Image> image_fill;
    std::string sprite_heart_full;
    std::string sprite_heart_half;
    HeartStatus status = HeartStatus::empty;

    void SetHeartSlot(HeartStatus heartStatus);
    void VisitFields(FieldVisitor& v) override;
};

// A floating label ("+5", "-1") placed once over a point of the world; it lives lifeTime.
// Labels of one moment stand at the same point; each one's `lane` lifts its text clear of
// the labels already there, so "-3" and "+1" never cover each other.
class CanvasHud final : public ComponentT<CanvasHud> {
public:
    Ref<Text> text;
    Ref<Outline> outline;
    Ref<Animator> animator;
    Ref<RectTransform> lane;
    glm::vec3 worldOffset{0.0f, 1.0f, 0.0f};
    glm::vec3 screenOffset{0.0f};
    float lifeTime = 0.5f;

    void Init(glm::vec3 position, const std::string& message, glm::vec3 localOffset, Color fontColor,
              Color outlineColor);
    void SetMessageText(const std::string& message);
    void SetMessageColor(Color fontColor, Color outlineColor);
    void DestroyHud();
    // Lifts this label's lane above every other label of `others` whose text it would cover.
    void StandClearOf(const std::vector<CanvasHud*>& others);

    void Awake() override;
    void OnEnable() override;
    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

private:
    glm::vec2 laneHome_{0.0f};
};

class UIManager final : public ComponentT<UIManager> {
public:
    Ref<Canvas> canvas;
    Ref<Animator> animator_toppanel;
    Ref<Text> text_distance;
    Ref<Animator> animator_distance;
    Ref<Text> text_kill;
    Ref<Animator> animator_kill;
    Ref<Text> text_coin;
    Ref<Animator> animator_coin;
    Ref<Text> text_gem;
    Ref<Animator> animator_gem;
    Ref<Text> text_ticket;
    Ref<Text> text_start;
    Ref<Animator> animator_control_transparent;
    Ref<Animator> animator_adswarn;
    Ref<Button> button_jump;
    Ref<Button> button_step;
    Ref<LayoutGroup> layoutgroup_heart;
    Ref<Animator> animator_heart;
    Ref<GameObject> container_heart;
    Ref<GameObject> heartSlotPrefab;
    std::vector<Ref<HeartSlot>> hearts;
    Ref<GridLayoutGroup> grid;
    Ref<Slider> slider_sp;
    Ref<Text> text_score;
    Ref<Outline> text_scoreoutline;
    Ref<Animator> animator_score;
    Ref<Text> text_time;
    Ref<GameObject> container_hud;
    Ref<GameObject> canvasHudPrefab;
    Color color_gem{0.35f, 0.85f, 1.0f, 1.0f};

    void InitUIManager();
    void InitHpUI(int maxHp, int startingHp, bool withAnimation);
    void UpdateHpUI(bool withAnimation);
    void UpdateTicket();
    void UpdateTicket(int value);
    void UpdateDistance(int score, bool withAnimation);
    void UpdateKill(int kill, bool withAnimation);
    void UpdateSp();
    void UpdateCoin(int value, bool withAnimation);
    void UpdateCoin(const std::string& value, bool withAnimation);
    void UpdateGem(int value, bool withAnimation);
    void UpdateGem(const std::string& value, bool withAnimation);
    void UpdateScoreUI(int value, int value2 = 0, std::optional<Color> color = {}, std::optional<Color> outline = {});
    void UpdateScoreUI(const std::string& message1, std::optional<Color> color = {},
                       std::optional<Color> outline = {});
    void MakeCanvasMessageHud(const GameObject& target, const std::string& message, glm::vec3 localOffset,
                              Color fontColor, Color outlineColor);
    void MakeCanvasMessageHud(glm::vec3 position, const std::string& message, glm::vec3 localOffset,
                              Color fontColor, Color outlineColor);
    void UpdateTimer(float time);
    // Fills the pool of floating labels with as many as a champion stepping every
    // stepSeconds can show at once, so that pickups and hits in play make none.
    void CreateHudPool(float stepSeconds);

    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

private:
    PlayManagerLink pm_;
    std::vector<CanvasHud*> liveHuds_;  // kept between labels
};

// Fills the container with maxHp heart slots, the first startingHp of them full; the slots
// there before go. The HUD's hearts and the menus' champion cards share it.
std::vector<Ref<HeartSlot>> FillHeartRow(GameObject* container, const GameObject* slotPrefab, int maxHp, int startingHp);

// The run timer's text: "mm:ss." plus up to two digits of hundredths without trailing zeros.
std::string FormatRunTime(float seconds);
// The ticket counter and the play button's label for a ticket count.
std::string TicketText(int value);
std::string PlayButtonText(int value);

}  // namespace tw
