#pragma once
// The settings screen, opened from the title or the game-over screen. Each switch is stored
// through GameManager and takes effect at once on the HUD, the menus and the cameras. It
// also shows the version (whose fifth taps toggle the log console), a credits page, the
// contact and policy links and a coupon field.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ControlBindings.h"
#include "core/PlayManager.h"
#include "data/UISizeType.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace tw {

enum class SettingPanelStatus : std::int32_t { root = 0, credit = 1, controls = 2, access = 3 };
const std::vector<std::string_view>& SettingPanelStatusNames();
const std::vector<std::string_view>& UISizeTypeNames();

class SettingPanel final : public ComponentT<SettingPanel> {
public:
    // Where the privacy policy (and the terms of service) live.
    static inline std::string privacyPolicyUrl = "https://tumblewalk.example.com/privacy";

    PlaySceneState from = PlaySceneState::main;
    SettingPanelStatus settingPanelStatus = SettingPanelStatus::root;
    Ref<Animator> animator;
    Ref<GameObject> panel_root;
    Ref<GameObject> panel_credit;
    Ref<Button> button_back;
    Ref<Button> button_version;
    Ref<Text> text_version;
    int versionHitCounter = 0;

    UISizeType uiSizeType = UISizeType::small;
    Ref<Button> button_uisize;
    Ref<Text> text_uisize;
    Ref<Image> image_uisize;
    std::string sprite_uisize_phone;
    std::string sprite_uisize_tablet;
    std::string sprite_uisize_tablet2;
    float canvasheight = 1136.0f;
    float canvaswidth_small = 790.0f;
    float canvaswidth_medium = 963.0f;
    float canvaswidth_large = 1136.0f;
    Ref<RectTransform> champion_preview;
    Ref<Camera> camera_champion;

    Ref<Button> button_sound;
    Ref<Text> text_sound;
    Ref<Image> image_sound;
    std::string sprite_sound_on;
    std::string sprite_sound_off;

    Ref<Button> button_effect;
    Ref<Text> text_effect;
    Ref<Image> image_effect;
    std::string sprite_effect_on;
    std::string sprite_effect_off;
    Ref<GameObject> effect_spacecube;
    Ref<Light> sun;

    Ref<Button> button_padding;
    Ref<Text> text_padding;
    Ref<Image> image_padding;
    std::string sprite_padding_on;
    std::string sprite_padding_off;

    Ref<Button> button_control;
    Ref<Text> text_control;

    Ref<Button> button_adverts;
    Ref<Text> text_adverts;
    Ref<Image> image_adverts;
    std::string sprite_adverts_on;
    std::string sprite_adverts_off;

    Ref<RectTransform> container;
    Ref<RectTransform> main_bottom;
    Ref<RectTransform> main_top;
    Ref<RectTransform> main_title;
    Ref<RectTransform> play_control_transparent;
    Ref<RectTransform> play_control_transparent_button;
    Ref<RectTransform> play_top;
    Ref<RectTransform> play_score;
    Ref<RectTransform> gameover_container;
    Ref<RectTransform> gameover_continue;
    Ref<RectTransform> gameover_menu;
    Ref<RectTransform> container_champion;
    Ref<RectTransform> container_gotcha;

    Ref<Button> button_credit;
    Ref<Button> button_contact;
    std::string contactEmail;
    Ref<InputField> input_coupon;
    Ref<Button> button_termofservice;
    Ref<Button> button_privacypolicy;

    // The controls page: one row per action (step, jump, pause, back), its key and pad button.
    Ref<Button> button_controls;
    Ref<GameObject> panel_controls;
    std::vector<Ref<Button>> button_bind_key;
    std::vector<Ref<Text>> text_bind_key;
    std::vector<Ref<Button>> button_bind_pad;
    std::vector<Ref<Text>> text_bind_pad;
    std::vector<Ref<Image>> image_bind_row;  // lights up while its row waits for a press
    Color color_bind_waiting{1.0f, 0.776f, 0.0f, 0.35f};
    Color color_bind_idle{0.0f, 0.0f, 0.0f, 0.0f};
    Ref<Text> text_controls_message;
    Ref<Button> button_controls_reset;

    // The accessibility page: shape tells on hazards, reduced motion, larger text.
    static constexpr float largeTextScale = 1.3f;  // how much larger "Text - Large" draws
    Ref<Button> button_access;
    Ref<GameObject> panel_access;
    Ref<Button> button_tells;
    Ref<Text> text_tells;
    Ref<Image> image_tells;
    std::string sprite_tells_on;
    std::string sprite_tells_off;
    Ref<Button> button_motion;
    Ref<Text> text_motion;
    Ref<Image> image_motion;
    std::string sprite_motion_full;
    std::string sprite_motion_reduced;
    Ref<Button> button_textsize;
    Ref<Text> text_textsize;
    Ref<Image> image_textsize;
    std::string sprite_textsize_normal;
    std::string sprite_textsize_large;

    void OpenSettingPanel(PlaySceneState openedFrom);
    void OnBackButtonClick();
    void CloseSettingPanel();
    void OnUISizeButtonClick();
    void SetUISize(UISizeType size);
    void OnEffectButtonClick();
    void OnPaddingButtonClick();
    void AdjustPadding(bool usePadding);
    void OnSoundButtonClick();
    void OnControlButtonClick();
    void OnAdvertsButtonClick();
    void OnCreditButtonClick();
    void OnControlsButtonClick();
    // Waits for the next key (or pad button) to bind to the row's action; again cancels.
    void OnBindButtonClick(int row, bool pad);
    void OnControlsResetClick();
    void OnAccessButtonClick();
    void OnTellsButtonClick();
    void OnMotionButtonClick();
    void OnTextSizeButtonClick();
    void OnVersionButtonClick();
    void ToggleConsole();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // While a rebinding waits, the keys are its own: the menu focus neither moves nor presses.
    void HoldKeysWhileWaiting();
    struct Capture {
        ControlAction action;
        bool pad;
    };
    void ShowBindings();
    void Bound(const std::optional<std::string>& refusal, ControlAction action);
    ControlBindings bindings_ = ControlBindings::Defaults();
    std::optional<Capture> capture_;
    std::int64_t captureEndedFrame_ = -1;  // the press that ended it is not also a back press

    void ShowAccess();
    static void ApplyMotion(bool reduced);
    static void ApplyTextSize(bool large);
    void RegisterDump();
    void OnDestroy() override;
    void ShowUISize(UISizeType size);
    void ShowSwitch(const Ref<Text>& text, const Ref<Image>& image, const char* label, bool on,
                    const std::string& spriteOn, const std::string& spriteOff);
    void ApplyEffects(bool on);
    void ApplyControlHand(bool rightHanded);
    void ShowPage(SettingPanelStatus page);
    // Opens a link of the app's own (mail or secure web) with the desktop's handler.
    static void OpenLink(const std::string& url);
    PlayManagerLink pm_;
};

}  // namespace tw
