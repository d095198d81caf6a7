/*
 * Shows the player's settings and carries them into the rest of the game. The stored values live
 * in GameManager; Awake reads them once and applies them, and afterwards each button flips one,
 * stores it, redraws its label and picture, and changes what it governs in the other screens, the
 * camera, the lights or the input. Key and pad bindings are kept apart, in bindings_, and are
 * changed by a capture that starts with a button press and ends in Update. One panel object holds
 * four pages, of which ShowPage displays one at a time.
 */
#include "ui/SettingPanel.h"

#include <nlohmann/json.hpp>

#include "core/CameraController.h"
#include "core/InputManager.h"
#include "data/GameManager.h"
#include "platform/animation/AnimatorController.h"
#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/log/DevLog.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDraw.h"
#include "ui/GameOverPanel.h"
#include "ui/MainPanel.h"
#include "ui/UIManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

// Built on the first call and kept from then on, so the returned reference stays valid.
const std::vector<std::string_view>& SettingPanelStatusNames() {
    static const std::vector<std::string_view> names{"root", "credit", "controls", "access"};
    return names;
}

const std::vector<std::string_view>& UISizeTypeNames() {
    static const std::vector<std::string_view> names{"small", "medium", "large"};
    return names;
}

namespace {

// This and SetPosition skip a rectangle the scene did not wire, so the layout code below can list
// its targets without testing each one.
void SetSize(const Ref<RectTransform>& rect, glm::vec2 size) {
    if (rect) rect->sizeDelta = size;
}

void SetPosition(const Ref<RectTransform>& rect, glm::vec2 position) {
    if (rect) rect->anchoredPosition = position;
}

// Every screen of the play scene is a canvas of its own; a UI size applies to all of them
// (a canvas that is switched off, like the death picture's caption, keeps its own).
void SetScreenReferenceResolution(glm::vec2 resolution) {
    // Only root objects are looked at; a canvas nested deeper keeps its resolution. The root needs
    // both an enabled Canvas and a CanvasScaler.
    for (const auto& root : App::Current().activeScene().roots()) {
        const Canvas* canvas = root->GetComponent<Canvas>();
        CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
        if (canvas && canvas->enabled() && scaler) scaler->referenceResolution = resolution;
    }
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }

// The single references a scene left empty, in field order ("a, b, c").
class Unwired final : public FieldVisitor {
public:
    std::string names;
    using FieldVisitor::Field;
    // Overriding one Field hides its overloads in this class, so the using declaration brings them
    // back. Only references are checked here; strings, numbers and colours go to the base.
    void Field(std::string_view name, RefBase& ref) override {
        if (ref.GetObject()) return;
        if (!names.empty()) names += ", ";
        names += name;
    }
};

}  // namespace

// Applies every stored setting at startup, whether or not the player ever opens the panel. The
// setters are not called here, since the values come from the store already.
void SettingPanel::Awake() {
    // The sizes and the padding reach into the other screens; what the scene left empty
    // keeps its own layout, and says so.
    Unwired unwired;
    // The same field walk that describes the panel to other visitors finds the empty references,
    // so a newly added reference is checked as soon as VisitFields lists it.
    VisitFields(unwired);
    if (!unwired.names.empty()) Log("SettingPanel: nothing wires " + unwired.names);
    SetText(text_version, "Version " + App::version());
    uiSizeType = GameManager::GetUISizeType();
    SetUISize(uiSizeType);
    ShowUISize(uiSizeType);
    ShowSwitch(text_sound, image_sound, "Sound - ", GameManager::GetSoundActive(), sprite_sound_on, sprite_sound_off);
    const bool effects = GameManager::GetEffectActive();
    ShowSwitch(text_effect, image_effect, "Effects - ", effects, sprite_effect_on, sprite_effect_off);
    ApplyEffects(effects);
    ApplyControlHand(GameManager::GetControlHand());
    const bool padding = GameManager::GetPaddingActive();
    ShowSwitch(text_padding, image_padding, "Padding - ", padding, sprite_padding_on, sprite_padding_off);
    AdjustPadding(padding);
    ShowSwitch(text_adverts, image_adverts, "Adverts - ", GameManager::GetAdvertsActive(), sprite_adverts_on,
               sprite_adverts_off);
    ApplyMotion(GameManager::GetReducedMotion());
    ApplyTextSize(GameManager::GetLargeText());
    ShowAccess();
    RegisterDump();

    // The back button is a press of its own: it ends a rebinding that is waiting.
    OnClick(button_back, this, [](SettingPanel& p) {
        // Clears both things OnBackButtonClick tests before it gives way to a rebinding. The value
        // -1 matches no frame number, so this press always counts as going back.
        p.capture_.reset();
        p.captureEndedFrame_ = -1;
        p.OnBackButtonClick();
    });
    OnClick(button_uisize, this, [](SettingPanel& p) { p.OnUISizeButtonClick(); });
    OnClick(button_effect, this, [](SettingPanel& p) { p.OnEffectButtonClick(); });
    OnClick(button_padding, this, [](SettingPanel& p) { p.OnPaddingButtonClick(); });
    OnClick(button_sound, this, [](SettingPanel& p) { p.OnSoundButtonClick(); });
    OnClick(button_control, this, [](SettingPanel& p) { p.OnControlButtonClick(); });
    OnClick(button_adverts, this, [](SettingPanel& p) { p.OnAdvertsButtonClick(); });
    OnClick(button_credit, this, [](SettingPanel& p) { p.OnCreditButtonClick(); });
    OnClick(button_access, this, [](SettingPanel& p) { p.OnAccessButtonClick(); });
    OnClick(button_tells, this, [](SettingPanel& p) { p.OnTellsButtonClick(); });
    OnClick(button_motion, this, [](SettingPanel& p) { p.OnMotionButtonClick(); });
    OnClick(button_textsize, this, [](SettingPanel& p) { p.OnTextSizeButtonClick(); });
    OnClick(button_contact, this, [](SettingPanel& p) { OpenLink("mailto:" + p.contactEmail); });
    OnClick(button_termofservice, this, [](SettingPanel&) { OpenLink(privacyPolicyUrl); });
    OnClick(button_privacypolicy, this, [](SettingPanel&) { OpenLink(privacyPolicyUrl); });
    OnClick(button_version, this, [](SettingPanel& p) { p.OnVersionButtonClick(); });
    if (input_coupon)
        input_coupon->onEndEdit.AddListener([](const std::string& code) { Log("code: " + code); });

    // Must come before ShowBindings at the end, which both labels the rows and hands the bindings
    // to the run's input.
    bindings_ = ControlBindings::Load();
    OnClick(button_controls, this, [](SettingPanel& p) { p.OnControlsButtonClick(); });
    OnClick(button_controls_reset, this, [](SettingPanel& p) { p.OnControlsResetClick(); });
    // The position in the list is the row number and thus the index into kControlActions. It is
    // captured by value because the handlers run long after the loop; the flag tells keys (false)
    // from pad buttons (true).
    for (std::size_t i = 0; i < button_bind_key.size(); ++i)
        OnClick(button_bind_key[i], this, [i](SettingPanel& p) { p.OnBindButtonClick(static_cast<int>(i), false); });
    for (std::size_t i = 0; i < button_bind_pad.size(); ++i)
        OnClick(button_bind_pad[i], this, [i](SettingPanel& p) { p.OnBindButtonClick(static_cast<int>(i), true); });
    ShowBindings();
}

// --- opening and closing -------------------------------------------------------

void SettingPanel::OpenSettingPanel(PlaySceneState openedFrom) {
    // Remembered for the whole visit: the back button chooses the next screen by it, and closing
    // restores it as the scene state.
    from = openedFrom;
    if (PlayManager* pm = pm_.get()) pm->playSceneState = PlaySceneState::setting;
    ShowPage(SettingPanelStatus::root);
    Trigger(animator, "fadein");
}

// Goes one level up: from a sub-page to the root page, and from the root page to the screen the
// panel was opened from. An origin other than gameover or main leaves the panel open.
void SettingPanel::OnBackButtonClick() {
    // A rebinding takes the next press, Escape and B too.
    if (capture_ || captureEndedFrame_ == Time::frameCount()) return;
    if (settingPanelStatus != SettingPanelStatus::root) {
        ShowPage(SettingPanelStatus::root);
        return;
    }
    PlayManager* pm = pm_.get();
    if (from == PlaySceneState::gameover) {
        // Closing comes first because it writes the scene state; the game-over panel then shows
        // itself on top of that state.
        CloseSettingPanel();
        if (!pm) return;
        if (GameOverPanel* gameOver = pm->gameOverPanel.Get()) {
            gameOver->ShowGameOverPanel();
            Trigger(gameOver->animator_menu, "slidein");
            Trigger(gameOver->animator_labels, "slidein");
        }
        if (pm->uiManager) Trigger(pm->uiManager->animator_toppanel, "slidein");
    } else if (from == PlaySceneState::main) {
        CloseSettingPanel();
        if (pm && pm->mainPanel) pm->mainPanel->FastIn();
    }
}

// Hands the scene state back to the origin and also closes the main panel's more panel, whichever
// screen comes next.
void SettingPanel::CloseSettingPanel() {
    PlayManager* pm = pm_.get();
    if (pm) {
        pm->playSceneState = from;
        if (pm->mainPanel) pm->mainPanel->CloseMorePanel();
    }
    Trigger(animator, "fadeout");
}

void SettingPanel::OnCreditButtonClick() { ShowPage(SettingPanelStatus::credit); }

// The single place where pages change, so exactly one of the four wired panels is active
// afterwards.
void SettingPanel::ShowPage(SettingPanelStatus page) {
    settingPanelStatus = page;
    // A capture does not outlive a page change. Its row is redrawn at once, and the next Update
    // releases the keys it held.
    capture_.reset();
    ShowBindings();
    if (panel_root) panel_root->SetActive(page == SettingPanelStatus::root);
    if (panel_credit) panel_credit->SetActive(page == SettingPanelStatus::credit);
    if (panel_controls) panel_controls->SetActive(page == SettingPanelStatus::controls);
    if (panel_access) panel_access->SetActive(page == SettingPanelStatus::access);
}

// --- accessibility -------------------------------------------------------------------

void SettingPanel::OnAccessButtonClick() { ShowPage(SettingPanelStatus::access); }

// Redraws all three rows from the stored values, so a handler has to store its new value before
// calling this or the old one would be shown.
void SettingPanel::ShowAccess() {
    ShowSwitch(text_tells, image_tells, "Hazard tells - ", GameManager::GetHazardTellsActive(), sprite_tells_on,
               sprite_tells_off);
    const bool reduced = GameManager::GetReducedMotion();
    SetText(text_motion, reduced ? "Motion - Reduced" : "Motion - Full");
    if (image_motion) image_motion->sprite = reduced ? sprite_motion_reduced : sprite_motion_full;
    const bool large = GameManager::GetLargeText();
    SetText(text_textsize, large ? "Text - Large" : "Text - Normal");
    if (image_textsize) image_textsize->sprite = large ? sprite_textsize_large : sprite_textsize_normal;
}

// The traps read the switch every frame, so their tells come and go at once.
void SettingPanel::OnTellsButtonClick() {
    GameManager::SetHazardTellsActive(!GameManager::GetHazardTellsActive());
    ShowAccess();
}

// Three steps with separate jobs: the stored value lasts, ApplyMotion changes the animations now
// playing, and ShowAccess redraws the row.
void SettingPanel::OnMotionButtonClick() {
    const bool reduced = !GameManager::GetReducedMotion();
    GameManager::SetReducedMotion(reduced);
    ApplyMotion(reduced);
    ShowAccess();
}

void SettingPanel::OnTextSizeButtonClick() {
    const bool large = !GameManager::GetLargeText();
    GameManager::SetLargeText(large);
    ApplyTextSize(large);
    ShowAccess();
}

// Panels and the HUD play the still keys of their animations; the camera and the champion's
// hit read the stored switch themselves.
void SettingPanel::ApplyMotion(bool reduced) { Animation().reducedMotion = reduced; }

// Sets one scale that all UI text shares. It is assigned and not multiplied, so repeated calls do
// not make the text grow.
void SettingPanel::ApplyTextSize(bool large) { UiText().scale = large ? largeTextScale : 1.0f; }

// The accessibility settings as the game applies them right now.
void SettingPanel::RegisterDump() {
    // Motion and text scale are read from the systems that use them and not from the store, so a
    // setting that was saved but not applied shows as a difference. The function captures nothing
    // and does not depend on the panel's lifetime.
    App::Current().SetDumpProvider("access", [] {
        return nlohmann::json{{"hazardTells", GameManager::GetHazardTellsActive()},
                              {"reducedMotion", Animation().reducedMotion},
                              {"textScale", UiText().scale}}
            .dump();
    });
}

void SettingPanel::OnDestroy() { App::Current().RemoveDumpProvider("access"); }

// --- controls ---------------------------------------------------------------------

constexpr const char* kControlsHint = "Tap a key or button, then press the new one";

// Sets the hint on each visit, which replaces the result or prompt left from the last one.
void SettingPanel::OnControlsButtonClick() {
    ShowPage(SettingPanelStatus::controls);
    SetText(text_controls_message, kControlsHint);
    ShowBindings();
}

// Starts waiting for a new key or pad button for one row. Pressing the same cell again cancels;
// pressing another one moves the wait there. For example, the key cell of row 0 twice ends in no
// capture, while its key cell and then its pad cell ends in a pad capture.
void SettingPanel::OnBindButtonClick(int row, bool pad) {
    if (row < 0 || row >= static_cast<int>(kControlActions.size())) return;
    const ControlAction action = kControlActions[static_cast<std::size_t>(row)];
    // Has to be worked out before the reset below, which forgets what was waiting.
    const bool same = capture_ && capture_->action == action && capture_->pad == pad;
    capture_.reset();
    // Puts the real label back into the cell that was waiting and still shows "...".
    ShowBindings();
    if (same) {
        SetText(text_controls_message, kControlsHint);
        return;
    }
    capture_ = Capture{action, pad};
    // Marks the new row. It must run before the "..." is written, because it rewrites every cell
    // with its current binding.
    ShowBindings();
    // Takes the keys at once; leaving it to the next Update would give the interface a chance to
    // react to the very press meant for the binding.
    HoldKeysWhileWaiting();
    const auto& texts = pad ? text_bind_pad : text_bind_key;
    if (static_cast<std::size_t>(row) < texts.size()) SetText(texts[static_cast<std::size_t>(row)], "...");
    SetText(text_controls_message, std::string(pad ? "Press a pad button for " : "Press a key for ") +
                                       std::string(ActionLabel(action)));
}

void SettingPanel::Update() {
    // Runs each frame, capture or not, so that a hold is also released after a capture was dropped
    // by ShowPage or the reset button.
    HoldKeysWhileWaiting();
    if (!capture_) return;
    const Input& input = App::Current().input();
    // A copy, because Bound empties capture_ while its action is still needed.
    const Capture capture = *capture_;
    if (capture.pad) {
        // Tries the buttons by number from 0 to dpadRight and stops at the first that went down in
        // this frame, so of two pressed together the lower number wins. A button added to the enum
        // after dpadRight would not be noticed. The key loop below works the same way up to
        // Key::z.
        for (int b = 0; b <= static_cast<int>(PadButton::dpadRight); ++b)
            if (input.GetPadButtonDown(static_cast<PadButton>(b)))
                return Bound(bindings_.BindPad(capture.action, static_cast<PadButton>(b)), capture.action);
    } else {
        for (int k = 0; k <= static_cast<int>(Key::z); ++k)
            if (input.GetKeyDown(static_cast<Key>(k)))
                return Bound(bindings_.BindKey(capture.action, static_cast<Key>(k)), capture.action);
    }
}

// Ends a capture, whether the binding was taken or refused. A refusal holds the text to show the
// player; an empty one means success. Either way the wait is over, and another try needs another
// press on the cell.
void SettingPanel::Bound(const std::optional<std::string>& refusal, ControlAction action) {
    capture_.reset();
    // Follows the reset on purpose: with capture_ still set this call would hold the keys instead
    // of releasing them.
    HoldKeysWhileWaiting();
    // Lets OnBackButtonClick recognise the press that was just used up, as it can arrive there
    // later in this frame.
    captureEndedFrame_ = Time::frameCount();
    if (refusal) Log("SettingPanel: " + *refusal);
    SetText(text_controls_message,
            refusal ? *refusal : std::string(ActionLabel(action)) + " changed");
    ShowBindings();
}

void SettingPanel::OnControlsResetClick() {
    // The player may reset while a row waits; the next press must then not change the fresh
    // defaults.
    capture_.reset();
    // The stored bindings and the panel's copy are separate, so both are put back. ShowBindings
    // then passes the copy on to the run's input.
    ControlBindings::ResetStored();
    bindings_ = ControlBindings::Defaults();
    SetText(text_controls_message, "Controls reset");
    ShowBindings();
}

// Makes the event system's hold agree with capture_. The panel passes itself as the holder, so a
// release lets go of its own hold. An inactive panel releases even if a capture is still set.
void SettingPanel::HoldKeysWhileWaiting() {
    EventSystem* events = EventSystem::Instance();
    if (!events) return;
    if (capture_ && isActiveAndEnabled())
        events->HoldKeys(this);
    else
        events->ReleaseKeys(this);
}

// Releases directly, since a disabled panel cannot count on its Update to do so and the interface
// would stay without its keys.
void SettingPanel::OnDisable() {
    if (EventSystem* events = EventSystem::Instance()) events->ReleaseKeys(this);
}

// Shows the bindings (and the row that waits) and hands them to the run's input at once.
void SettingPanel::ShowBindings() {
    // One index serves the action, its key text, its pad text and its row picture, so the scene's
    // lists have to follow the order of kControlActions. Lists shorter than that are accepted; the
    // rows they lack are just not drawn.
    for (std::size_t i = 0; i < kControlActions.size(); ++i) {
        const ControlBinding& b = bindings_[kControlActions[i]];
        if (i < text_bind_key.size()) SetText(text_bind_key[i], KeyLabel(b.key));
        if (i < text_bind_pad.size()) SetText(text_bind_pad[i], PadLabel(b.pad));
        // The whole row is tinted, whether its key or its pad button is being changed.
        const bool waiting = capture_ && capture_->action == kControlActions[i];
        if (Image* row = At(image_bind_row, i)) row->color = waiting ? color_bind_waiting : color_bind_idle;
    }
    PlayManager* pm = pm_.get();
    if (pm && pm->inputManager) pm->inputManager->bindings = bindings_;
}

// --- UI size -------------------------------------------------------------------

void SettingPanel::OnUISizeButtonClick() {
    // Steps through the sizes in a ring: small, medium, large and back to small. The current size
    // comes from the store, not from uiSizeType.
    UISizeType next = UISizeType::small;
    switch (GameManager::GetUISizeType()) {
        case UISizeType::small: next = UISizeType::medium; break;
        case UISizeType::medium: next = UISizeType::large; break;
        case UISizeType::large: next = UISizeType::small; break;
    }
    ShowUISize(next);
    uiSizeType = next;
    GameManager::SetUISizeType(next);
    SetUISize(next);
}

void SettingPanel::ShowUISize(UISizeType size) {
    switch (size) {
        case UISizeType::large:
            if (image_uisize) image_uisize->sprite = sprite_uisize_tablet2;
            SetText(text_uisize, "UI - Large");
            break;
        case UISizeType::medium:
            if (image_uisize) image_uisize->sprite = sprite_uisize_tablet;
            SetText(text_uisize, "UI - Medium");
            break;
        case UISizeType::small:
            if (image_uisize) image_uisize->sprite = sprite_uisize_phone;
            SetText(text_uisize, "UI - Small");
            break;
    }
}

// Applies one UI size to everything that depends on it: the canvases' reference resolution, two
// cameras, the champion preview and the play controls. It works from its argument, but reads the
// stored padding switch, so that has to be up to date.
void SettingPanel::SetUISize(UISizeType size) {
    struct Sizes {
        float canvasWidth;
        // Pointers to members pick which camera size to use before there is a camera controller to
        // read it from; rig->*s.waitingCamera fetches the number later.
        float CameraController::*waitingCamera;
        float CameraController::*playingCamera;
        float controls, controlsPadded, buttons;
    };
    // The padded height is the plain one plus 50, the margin AdjustPadding uses. These heights
    // appear there as well (520 or 620, and 410 or 510), and both methods write the same
    // rectangles, so a change has to be made in both places.
    Sizes s{};
    switch (size) {
        case UISizeType::large:
            s = {canvaswidth_large, &CameraController::camerasize_tablet2_ready, &CameraController::camerasize_tablet2,
                 620, 670, 510};
            break;
        case UISizeType::medium:
            s = {canvaswidth_medium, &CameraController::camerasize_tablet_ready, &CameraController::camerasize_tablet,
                 620, 670, 510};
            break;
        case UISizeType::small:
            s = {canvaswidth_small, &CameraController::camerasize_phone_ready, &CameraController::camerasize_phone,
                 520, 570, 410};
            break;
        // A value outside the enum changes nothing, instead of applying a canvas width of 0.
        default: return;
    }
    SetScreenReferenceResolution({s.canvasWidth, canvasheight});
    PlayManager* pm = pm_.get();
    if (CameraController* rig = pm ? pm->cameraController.Get() : nullptr) {
        // The main screen uses the waiting size and every other state the playing one. The
        // champion camera gets the waiting size in all states, but only if there is a controller
        // to read it from.
        rig->SetCameraSize(pm->playSceneState == PlaySceneState::main ? rig->*s.waitingCamera : rig->*s.playingCamera);
        if (camera_champion) camera_champion->orthographicSize = rig->*s.waitingCamera;
    }
    // A square as wide as the canvas, so the preview's width follows the chosen size.
    SetSize(champion_preview, {s.canvasWidth, s.canvasWidth});
    SetSize(play_control_transparent, {0.0f, GameManager::GetPaddingActive() ? s.controlsPadded : s.controls});
    SetSize(play_control_transparent_button, {0.0f, s.buttons});
}

// --- switches -------------------------------------------------------------------

void SettingPanel::ShowSwitch(const Ref<Text>& text, const Ref<Image>& image, const char* label, bool on,
                              const std::string& spriteOn, const std::string& spriteOff) {
    // Label and state are joined as they are, so the label brings its own separator: "Sound - "
    // with true gives "Sound - On". The picture is changed by assigning a sprite name.
    SetText(text, std::string(label) + OnOff(on));
    if (image) image->sprite = on ? spriteOn : spriteOff;
}

void SettingPanel::OnEffectButtonClick() {
    const bool on = !GameManager::GetEffectActive();
    ShowSwitch(text_effect, image_effect, "Effects - ", on, sprite_effect_on, sprite_effect_off);
    GameManager::SetEffectActive(on);
    ApplyEffects(on);
}

// Effects stand for two things here: the space cube object and the shadows cast by the sun.
void SettingPanel::ApplyEffects(bool on) {
    if (effect_spacecube) effect_spacecube->SetActive(on);
    if (sun) sun->shadows = on;
}

void SettingPanel::OnPaddingButtonClick() {
    const bool on = !GameManager::GetPaddingActive();
    ShowSwitch(text_padding, image_padding, "Padding - ", on, sprite_padding_on, sprite_padding_off);
    // Storing matters beyond the next start: SetUISize reads this value to choose the height of
    // the controls, so a later size change would undo the padding if it were missing.
    GameManager::SetPaddingActive(on);
    AdjustPadding(on);
}

// Lays out the screens with or without the margin. Every value is computed from fixed base numbers
// and not from the current layout, so switching back and forth never accumulates. It depends on
// the stored UI size, but takes the padding from its argument.
void SettingPanel::AdjustPadding(bool usePadding) {
    const bool small = GameManager::GetUISizeType() == UISizeType::small;
    const float edge = usePadding ? 50.0f : 0.0f;  // the extra margin at each screen edge
    // A container loses the margin at both ends, hence twice the edge: -100 with padding on. Bars
    // at a screen edge grow by it once, so main_bottom goes from 416 to 466, and the title moves
    // from -164 to -214.
    SetSize(container, {0.0f, -2.0f * edge});
    SetPosition(main_title, {0.0f, -164.0f - edge});
    SetSize(main_bottom, {0.0f, 416.0f + edge});
    SetSize(main_top, {0.0f, 186.0f + edge});
    SetSize(play_top, {0.0f, 180.0f + edge});
    // With padding on this gives 570 for the small size and 670 for the others, the same heights
    // SetUISize sets. The button area inside keeps its height, so the margin adds only empty
    // space.
    SetSize(play_control_transparent, {0.0f, (small ? 520.0f : 620.0f) + edge});
    SetSize(play_control_transparent_button, {0.0f, small ? 410.0f : 510.0f});
    SetPosition(play_score, {0.0f, -220.0f - edge});
    SetSize(gameover_container, {0.0f, -214.0f - 2.0f * edge});
    SetSize(gameover_continue, {0.0f, 342.0f + edge});
    SetSize(gameover_menu, {0.0f, 116.0f + edge});
    SetSize(container_champion, {0.0f, -2.0f * edge});
    SetSize(container_gotcha, {0.0f, -2.0f * edge});
}

// Only stores the choice and redraws the row; nothing else is applied from here.
void SettingPanel::OnSoundButtonClick() {
    const bool on = !GameManager::GetSoundActive();
    ShowSwitch(text_sound, image_sound, "Sound - ", on, sprite_sound_on, sprite_sound_off);
    GameManager::SetSoundActive(on);
}

// With adverts off no advert is ever ready, so every offer that needs one stays away.
void SettingPanel::OnAdvertsButtonClick() {
    const bool on = !GameManager::GetAdvertsActive();
    ShowSwitch(text_adverts, image_adverts, "Adverts - ", on, sprite_adverts_on, sprite_adverts_off);
    GameManager::SetAdvertsActive(on);
}

// --- control hand ----------------------------------------------------------------

void SettingPanel::OnControlButtonClick() {
    // The stored value is true for right-handed, so negating it changes hands.
    const bool rightHanded = !GameManager::GetControlHand();
    ApplyControlHand(rightHanded);
    GameManager::SetControlHand(rightHanded);
}

// Right-handed players have the step button at the right end of the row, under the thumb
// that taps most; the arrow keys follow the buttons.
void SettingPanel::ApplyControlHand(bool rightHanded) {
    // The label names the buttons in the order they have on screen. It is set even without a
    // PlayManager, while the rest needs one.
    SetText(text_control, rightHanded ? "JUMP | STEP" : "STEP | JUMP");
    PlayManager* pm = pm_.get();
    if (!pm) return;
    if (UIManager* hud = pm->uiManager.Get()) {
        // Moving one button to the end of its siblings is enough to swap the pair, and repeating
        // it with the same hand changes nothing.
        const Ref<Button>& last = rightHanded ? hud->button_step : hud->button_jump;
        if (last) last->gameObject().SetAsLastSibling();
    }
    // Has to change together with the buttons, or the arrow keys would act the other way round
    // from what the screen shows.
    if (pm->inputManager) pm->inputManager->isRightHander = rightHanded;
}

// --- version, console, links ------------------------------------------------------------

void SettingPanel::OnVersionButtonClick() {
    // The count is never set back, so the console toggles on presses 5, 10, 15 and so on, however
    // far apart they are.
    ++versionHitCounter;
    if (versionHitCounter % 5 == 0) ToggleConsole();
}

void SettingPanel::ToggleConsole() {
    // The toggle is an optional service; where none is set the press has no effect.
    if (const auto& toggle = App::Current().services().toggleConsole) toggle();
}

// Passes on only addresses that begin with mailto: or https: and logs the others. The comparison
// is exact, so "http:" and an upper-case "HTTPS:" are both refused. The contact button builds its
// address from a field, which is why the check sits here and not with the callers.
void SettingPanel::OpenLink(const std::string& url) {
    if (!url.starts_with("mailto:") && !url.starts_with("https:")) {
        Log("SettingPanel: not a mail or secure web address: " + url);
        return;
    }
    App::Current().OpenURL(url);
}

// Lists the fields by name for any visitor. Awake walks this list too, so its order is the order
// of names in the log line about empty references. The capture and the bindings are left out;
// Awake loads the bindings itself.
void SettingPanel::VisitFields(FieldVisitor& v) {
    v.Enum("from", from, PlaySceneStateNames());
    v.Enum("settingPanelStatus", settingPanelStatus, SettingPanelStatusNames());
    v.Field("animator", animator);
    v.Field("panel_root", panel_root);
    v.Field("panel_credit", panel_credit);
    v.Field("button_back", button_back);
    v.Field("button_version", button_version);
    v.Field("text_version", text_version);
    v.Field("versionHitCounter", versionHitCounter);
    v.Enum("uiSizeType", uiSizeType, UISizeTypeNames());
    v.Field("button_uisize", button_uisize);
    v.Field("text_uisize", text_uisize);
    v.Field("image_uisize", image_uisize);
    v.Field("sprite_uisize_phone", sprite_uisize_phone);
    v.Field("sprite_uisize_tablet", sprite_uisize_tablet);
    v.Field("sprite_uisize_tablet2", sprite_uisize_tablet2);
    v.Field("canvasheight", canvasheight);
    v.Field("canvaswidth_small", canvaswidth_small);
    v.Field("canvaswidth_medium", canvaswidth_medium);
    v.Field("canvaswidth_large", canvaswidth_large);
    v.Field("champion_preview", champion_preview);
    v.Field("camera_champion", camera_champion);
    v.Field("button_sound", button_sound);
    v.Field("text_sound", text_sound);
    v.Field("image_sound", image_sound);
    v.Field("sprite_sound_on", sprite_sound_on);
    v.Field("sprite_sound_off", sprite_sound_off);
    v.Field("button_effect", button_effect);
    v.Field("text_effect", text_effect);
    v.Field("image_effect", image_effect);
    v.Field("sprite_effect_on", sprite_effect_on);
    v.Field("sprite_effect_off", sprite_effect_off);
    v.Field("effect_spacecube", effect_spacecube);
    v.Field("sun", sun);
    v.Field("button_adverts", button_adverts);
    v.Field("text_adverts", text_adverts);
    v.Field("image_adverts", image_adverts);
    v.Field("sprite_adverts_on", sprite_adverts_on);
    v.Field("sprite_adverts_off", sprite_adverts_off);
    v.Field("button_padding", button_padding);
    v.Field("text_padding", text_padding);
    v.Field("image_padding", image_padding);
    v.Field("sprite_padding_on", sprite_padding_on);
    v.Field("sprite_padding_off", sprite_padding_off);
    v.Field("button_control", button_control);
    v.Field("text_control", text_control);
    v.Field("container", container);
    v.Field("main_bottom", main_bottom);
    v.Field("main_top", main_top);
    v.Field("main_title", main_title);
    v.Field("play_control_transparent", play_control_transparent);
    v.Field("play_control_transparent_button", play_control_transparent_button);
    v.Field("play_top", play_top);
    v.Field("play_score", play_score);
    v.Field("gameover_container", gameover_container);
    v.Field("gameover_continue", gameover_continue);
    v.Field("gameover_menu", gameover_menu);
    v.Field("container_champion", container_champion);
    v.Field("container_gotcha", container_gotcha);
    v.Field("button_credit", button_credit);
    v.Field("button_contact", button_contact);
    v.Field("contactEmail", contactEmail);
    v.Field("input_coupon", input_coupon);
    v.Field("button_termofservice", button_termofservice);
    v.Field("button_privacypolicy", button_privacypolicy);
    v.Field("button_controls", button_controls);
    v.Field("panel_controls", panel_controls);
    // These five lists run in parallel: entry i of each belongs to the action kControlActions[i].
    // Being lists, they are not covered by the check for empty references in Awake.
    v.List("button_bind_key", button_bind_key);
    v.List("text_bind_key", text_bind_key);
    v.List("button_bind_pad", button_bind_pad);
    v.List("text_bind_pad", text_bind_pad);
    v.List("image_bind_row", image_bind_row);
    v.Field("color_bind_waiting", color_bind_waiting);
    v.Field("color_bind_idle", color_bind_idle);
    v.Field("text_controls_message", text_controls_message);
    v.Field("button_controls_reset", button_controls_reset);
    v.Field("button_access", button_access);
    v.Field("panel_access", panel_access);
    v.Field("button_tells", button_tells);
    v.Field("text_tells", text_tells);
    v.Field("image_tells", image_tells);
    v.Field("sprite_tells_on", sprite_tells_on);
    v.Field("sprite_tells_off", sprite_tells_off);
    v.Field("button_motion", button_motion);
    v.Field("text_motion", text_motion);
    v.Field("image_motion", image_motion);
    v.Field("sprite_motion_full", sprite_motion_full);
    v.Field("sprite_motion_reduced", sprite_motion_reduced);
    v.Field("button_textsize", button_textsize);
    v.Field("text_textsize", text_textsize);
    v.Field("image_textsize", image_textsize);
    v.Field("sprite_textsize_normal", sprite_textsize_normal);
    v.Field("sprite_textsize_large", sprite_textsize_large);
}

}  // namespace tw
