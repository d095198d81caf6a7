/*
 * Runs the champion screen: a row of previews one unit apart, a camera rig that slides along it,
 * and the buttons for the champion in focus. OpenChampionPanel builds the row and places the rig;
 * from then on dragging, releasing and Browse turn the rig's x into a slot through SlotAt, and
 * OnChampionIndexChange brings texts, preview and buttons into line with it. The field from
 * remembers the opening screen and decides where back and select lead. Sharing renders a separate
 * preview through shareCamera after a short wait.
 */
#include "ui/ChampionPanel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <nlohmann/json.hpp>

#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "path/PrefabManager.h"
#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/log/DevLog.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "ui/ChampionPreview.h"
#include "ui/DeathPicture.h"
#include "ui/GameOverPanel.h"
#include "ui/GameSounds.h"
#include "ui/MainPanel.h"
#include "ui/ObtainPanel.h"
#include "ui/UIManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

namespace {

// The z given to the previews when the row is built and to the rig when it is sent to a slot;
// dragging changes x alone.
constexpr float kRowZ = 1000.0f;
constexpr const char* kShareCaption = "share";

void Show(const Ref<Button>& b, bool show) {
    if (b) b->gameObject().SetActive(show);
}

// Owned means that the repository has a player record for the id; without a repository nothing
// counts as owned.
bool Owns(const std::string& championId) {
    const RepositoryManager* repository = RepositoryManager::Instance();
    return repository && repository->GetPlayerChampionData(championId).has_value();
}

}  // namespace

int ChampionPanel::SlotAt(float cameraX, int count) {
    // An empty row must leave here, since std::clamp needs its upper bound not to be below the
    // lower one.
    if (count <= 0) return 0;
    const float clamped = std::clamp(cameraX, 0.0f, static_cast<float>(count - 1));
    // With five champions, 2.6 gives slot 3, 2.5 gives 2 and 3.5 gives 4, while -0.3 and 7.2 are
    // clamped to the end slots 0 and 4.
    return static_cast<int>(std::nearbyint(clamped));  // the default rounding takes halves to even
}

void ChampionPanel::Awake() {
    const Ref<ChampionPanel> self(this);
    // Wires one button if the scene has it. The listener tests its Ref before acting, and the
    // share and buy actions read currentChampionId at the click, so they follow the focus.
    auto on = [self](const Ref<Button>& b, auto action) {
        if (b) b->onClick.AddListener([self, action] { if (self) action(*self); });
    };
    on(button_randomselect, [](ChampionPanel& p) { p.OnSelectButtonClick(true); });
    on(button_select, [](ChampionPanel& p) { p.OnSelectButtonClick(false); });
    on(button_back, [](ChampionPanel& p) { p.OnBackButtonClick(); });
    on(button_share, [](ChampionPanel& p) { p.OnShareButtonClick(p.currentChampionId); });
    on(button_buy, [](ChampionPanel& p) { p.OnBuyButtonClick(p.currentChampionId); });
    // button_gotcha and button_locked answer with their click only; button_inapp has nothing.
    screenWidth = static_cast<float>(std::max(1, App::Current().input().screenWidth()));
    if (shareCamera && !deathTexture.empty()) shareCamera->targetTexture = deathTexture;
    SetRowCamera(false);
    InstallShareCaption();
    RegisterDump();
}

// Takes back the two registrations made in Awake that live outside this object: the caption source
// and the dump provider.
void ChampionPanel::OnDestroy() {
    ClearCaptionSource(kShareCaption);
    App::Current().RemoveDumpProvider("championPanel");
}

void ChampionPanel::InstallShareCaption() {
    // Camera and text are fetched at each request, so the source follows the fields as they are
    // then and answers with nulls once the panel is gone.
    InstallCaptionSource(kShareCaption, [self = Ref<ChampionPanel>(this)]() -> std::pair<const Camera*, const Text*> {
        if (!self) return {nullptr, nullptr};
        return {self->shareCamera.Get(), self->shareMessage.Get()};
    });
}

// The row's camera draws only while the panel is up.
void ChampionPanel::SetRowCamera(bool on) {
    if (!championCameraTransform) return;
    for (Camera* camera : championCameraTransform->GetComponentsInChildren<Camera>(true)) camera->SetEnabled(on);
}

// --- opening and closing -------------------------------------------------------------

void ChampionPanel::OpenChampionPanel(PlaySceneState openedFrom, const std::string& /*championId*/) {
    PlayManager* pm = pm_.get();
    if (pm) pm->playSceneState = PlaySceneState::champion;
    PlayerManager* player = PlayerManager::Instance();
    if (pm && pm->uiManager && player) {
        pm->uiManager->UpdateCoin(player->GetPlayerCoinFromDB(), false);
        pm->uiManager->UpdateGem(player->GetPlayerGemFromDB(), false);
    }
    const RepositoryManager* repository = RepositoryManager::Instance();
    SetText(text_championcounter, fmt::format("Have {}/{}", repository ? repository->playerChampionList.size() : 0,
                                              repository ? repository->championList.size() : 0));
    // The row is rebuilt at each opening, so ownership gained since the last visit shows in the
    // materials.
    MakeChampions();
    // When no preview matches the last played champion, the index of the previous visit stays, and
    // SlotAt below brings it back into the range of the new row.
    const std::string last = GameManager::GetLastPlayChampion();
    for (std::size_t i = 0; i < champions.size(); ++i)
        if (champions[i] && champions[i]->championId == last) currentChampionIndex = static_cast<int>(i);
    currentChampionIndex = SlotAt(static_cast<float>(currentChampionIndex), static_cast<int>(champions.size()));
    // A release before any drag snaps to where the rig stands, not to a former visit's slot.
    cameraPosition = static_cast<float>(currentChampionIndex);
    // A glide left running from an earlier visit would overwrite the position set next.
    StopSequence(animateChampionCamera);
    if (championCameraTransform)
        championCameraTransform->transform.SetPosition({static_cast<float>(currentChampionIndex), 0.0f, kRowZ});
    // Focuses without the click sound, since no one has moved the row yet.
    OnChampionIndexChange(currentChampionIndex, false);
    from = openedFrom;
    Trigger(animator, "fadein");
    SetRowCamera(true);
    StartSequence(OpenHelper());
}

Sequence ChampionPanel::OpenHelper() {
    // Update ignores the pointer until this wait is over, so a press made while the panel is
    // appearing starts no drag.
    co_await WaitForSeconds(0.1f);
    isChampionPanelOpened = true;
    isMouseDown = false;
}

// The row and its previews stay in place until the next opening; what stops here is the input and
// the rig's cameras. The caller then brings up the screen that follows.
void ChampionPanel::CloseChampionPanel() {
    if (PlayManager* pm = pm_.get()) pm->playSceneState = PlaySceneState::main;
    isMouseDown = false;
    isChampionPanelOpened = false;
    Trigger(animator, "fadeout");
    SetRowCamera(false);
}

void ChampionPanel::OnBackButtonClick() {
    PlayManager* pm = pm_.get();
    if (from == PlaySceneState::gameover) {
        CloseChampionPanel();
        if (pm && pm->gameOverPanel) pm->gameOverPanel->ShowGameOverPanelAgain();
    } else if (from == PlaySceneState::main) {
        CloseChampionPanel();
        if (pm && pm->mainPanel) pm->mainPanel->FastIn();
    }
}

// --- the row -----------------------------------------------------------------------------

void ChampionPanel::MakeChampions() {
    DestroyChildren(container_champion.Get());
    // The focused preview hangs under container_focus, not in the row, so both containers must be
    // emptied. The reference is cleared too, or the next focus change would try to put the old
    // preview back.
    DestroyChildren(container_focus.Get());
    focusedChampionPreview = nullptr;
    champions.clear();
    const RepositoryManager* repository = RepositoryManager::Instance();
    if (!repository) return;
    for (std::size_t i = 0; i < repository->championList.size(); ++i) {
        const ChampionModel& row = repository->championList[i];
        ChampionPreview* preview =
            MakeChampionPreview(row.championId, container_champion.Get(), {static_cast<float>(i), 0.0f, kRowZ});
        if (!preview) continue;
        preview->championIndex = static_cast<int>(i);
        preview->championId = row.championId;
        if (!Owns(row.championId)) {
            // The not-owned look is set first and the hidden one after it, so a hidden champion
            // the player does not have ends with the hidden look.
            preview->SetNotHaveMaterial();
            if (row.isHidden) preview->SetHiddenMaterial();
        }
        champions.emplace_back(preview);
    }
}

void ChampionPanel::OnChampionIndexChange(int championIndex, bool withSound) {
    // Also catches the empty row, for which SlotAt still answers 0.
    if (championIndex < 0 || championIndex >= static_cast<int>(champions.size())) return;
    ChampionPreview* preview = champions[static_cast<std::size_t>(championIndex)].Get();
    const RepositoryManager* repository = RepositoryManager::Instance();
    if (!preview || !repository) return;
    if (withSound)
        if (SoundManager* sound = SoundManager::Instance()) sound->Play("tone", 0.5f, 1.0f);
    const auto row = repository->GetChampionData(preview->championId);
    if (!row) return;
    currentChampionId = row->championId;
    const bool owned = Owns(row->championId);
    const bool secret = !owned && row->isHidden;

    SetText(text_championname, secret ? "???" : row->name);
    const bool described = !row->description.empty();
    if (wrapper_championdescription) wrapper_championdescription->SetActive(described);
    // A champion without a description gets its category here instead, and the description wrapper
    // is switched off.
    SetText(text_championndescription,
            described ? (secret ? "???" : row->description) : "Category: " + row->category);

    hearts = FillHeartRow(container_heart.Get(), heartSlotPrefab.Get(), row->maxHp, row->startingHp);
    DestroyChildren(container_speed.Get());
    for (int i = 0; i < row->speed && speedPrefab && container_speed; ++i) {
        GameObject* icon = App::Current().Instantiate(*speedPrefab, container_speed.Get());
        icon->transform.localScale = glm::vec3(1.0f);
        icon->transform.localPosition = glm::vec3(0.0f);
    }

    // The old preview goes back to its place before the new one is lifted out. Release often
    // focuses the same preview again; it then makes the round trip and still ends scaled up in
    // container_focus, because the steps that lift it come last.
    if (ChampionPreview* before = focusedChampionPreview.Get()) {
        if (container_champion) before->gameObject().SetParent(container_champion.Get());
        before->transform().localPosition = {static_cast<float>(before->championIndex), 0.0f, 0.0f};
        before->ScaleDownChampionPreview();
    }
    if (container_focus) preview->gameObject().SetParent(container_focus.Get());
    preview->transform().localPosition = glm::vec3(0.0f);
    preview->SclaeUpChampionPreview();
    focusedChampionPreview = preview;

    if (owned) {
        Show(button_inapp, false);
        Show(button_buy, false);
        Show(button_select, true);
        Show(button_locked, false);
    } else {
        // The in-app and buy buttons follow their own flags, and the locked button appears only
        // when neither applies, so a champion not owned shows at least one of the three.
        Show(button_select, false);
        Show(button_inapp, row->isInApp);
        Show(button_buy, row->isBuyable);
        if (row->isBuyable) {
            SetText(text_price, std::to_string(row->price));
            PlayerManager* player = PlayerManager::Instance();
            const int gems = player ? player->GetPlayerGemFromDB() : 0;
            // The colour only tells whether the gems suffice; the button stays clickable and
            // OnBuyButtonClick checks the price itself.
            if (image_price) image_price->color = gems >= row->price ? color_enablebuttonbg : color_disablebuttonbg;
        }
        Show(button_locked, !row->isInApp && !row->isBuyable);
    }
    // Only a tint as well: OnShareButtonClick turns away champions the player does not own.
    SetButtonColor(button_share, owned ? color_enablebuttonbg : color_disablebuttonbg);
}

// --- swiping -------------------------------------------------------------------------------

void ChampionPanel::Update() {
    if (!isChampionPanelOpened) return;
    const Input& input = App::Current().input();
    const glm::vec3 pointer(input.PointerPosition(), 0.0f);
    if (input.PointerPressed()) {
        isMouseDown = true;
        mouseDownPosition = pointer;
        // Starting from the pointer makes the first Drag, later in this same frame, a move of
        // zero.
        beforeMousePosition = pointer;
    } else if (input.PointerReleased()) {
        // Release clears isMouseDown, so no Drag follows in this frame to pull the rig away from
        // its slot.
        Release();
    }
    if (isMouseDown) Drag(pointer);
}

void ChampionPanel::Drag(glm::vec3 pointer) {
    const float dx = pointer.x - beforeMousePosition.x;
    const float u = GameManager::GetUISizeType() != UISizeType::small ? unitCountPerWidthOnTablet : unitCountPerWidthOnPhone;
    if (championCameraTransform) {
        glm::vec3 p = championCameraTransform->transform.position();
        // The rig moves against the pointer, so the row seems to follow the finger. On a screen
        // 1000 wide with u at 5, a swipe of 100 to the left moves the rig by +0.5. The position is
        // not clamped: the rig can run past either end until Release brings it back.
        p.x += -dx / screenWidth * u;
        championCameraTransform->transform.SetPosition(p);
        cameraPosition = p.x;
    }
    const int index = SlotAt(cameraPosition, static_cast<int>(champions.size()));
    // Focus changes only when the rig crosses into another slot, so moving from 2.4 to 2.6 clicks
    // once and further frames near 3 are silent.
    if (index != currentChampionIndex) {
        currentChampionIndex = index;
        OnChampionIndexChange(index, true);
    }
    beforeMousePosition = pointer;
}

// The rig glides to the nearest slot, which is focused again (and clicks) at every release.
void ChampionPanel::Release() {
    isMouseDown = false;
    const int index = SlotAt(cameraPosition, static_cast<int>(champions.size()));
    // Set to the slot at once, although the rig takes a moment to get there; a second release
    // during the glide then picks the same slot.
    cameraPosition = static_cast<float>(index);
    // The focused slot and the one the rig stops at are always the same.
    currentChampionIndex = index;
    AnimateChampionCamera({static_cast<float>(index), 0.0f, kRowZ}, 0.05f);
    OnChampionIndexChange(index, true);
}

void ChampionPanel::Browse(int steps) {
    // An empty row would give the clamp below an upper bound of -1, and during a drag the pointer
    // alone decides the position.
    if (champions.empty() || isMouseDown) return;
    const int index = std::clamp(currentChampionIndex + steps, 0, static_cast<int>(champions.size()) - 1);
    // At either end of the row a step outwards changes nothing and makes no sound.
    if (index == currentChampionIndex) return;
    currentChampionIndex = index;
    cameraPosition = static_cast<float>(index);
    AnimateChampionCamera({cameraPosition, 0.0f, kRowZ}, 0.15f);
    OnChampionIndexChange(index, true);
}

void ChampionPanel::AnimateChampionCamera(glm::vec3 targetCameraPosition, float duration) {
    // Two glides at once would both write the rig's position, so the older one is stopped first.
    StopSequence(animateChampionCamera);
    animateChampionCamera = StartSequence(AnimateChampionCameraHelper(targetCameraPosition, duration));
}

Sequence ChampionPanel::AnimateChampionCameraHelper(glm::vec3 target, float duration) {
    if (!championCameraTransform) co_return;
    const glm::vec3 start = championCameraTransform->transform.position();
    float percent = 0.0f;
    // The rig is tested again each round because it may have gone during the wait for the next
    // frame.
    while (percent <= 1.0f && championCameraTransform) {
        // With a duration of 0.05 and frames of 0.02, percent runs 0.4, 0.8, 1.2; the last is cut
        // to 1, so the rig lands exactly on the target. A duration of 0 adds 2 and jumps there in
        // a single step.
        percent += duration > 0.0f ? Time::deltaTime() / duration : 2.0f;
        championCameraTransform->transform.SetPosition(glm::mix(start, target, std::min(percent, 1.0f)));
        co_await NextFrame();
    }
}

// --- selecting and buying -----------------------------------------------------------------

void ChampionPanel::OnSelectButtonClick(bool isRandom) {
    PlayManager* pm = pm_.get();
    if (!pm) return;
    RepositoryManager* repository = RepositoryManager::Instance();
    pm->isRandomChampion = isRandom;
    if (isRandom) {
        // Without a repository the current champion is kept.
        const std::string id = repository ? repository->GetRandomPlayerChampion().championId : pm->championId;
        pm->championId = id;
        GameManager::SetLastPlayChampion(id);
    } else if (currentChampionIndex >= 0 && currentChampionIndex < static_cast<int>(champions.size()) &&
               champions[static_cast<std::size_t>(currentChampionIndex)]) {
        // Read before championId is overwritten below, because the themes of the old and new
        // champion are compared.
        const auto before = repository ? repository->GetChampionData(pm->championId) : std::nullopt;
        const std::string id = champions[static_cast<std::size_t>(currentChampionIndex)]->championId;
        pm->championId = id;
        GameManager::SetLastPlayChampion(id);
        const auto after = repository ? repository->GetChampionData(id) : std::nullopt;
        // The theme work is skipped when both champions share a theme, and done when the old one
        // is unknown. The pools come last, after the theme and the block prefabs have changed.
        if (after && (!before || before->theme != after->theme)) {
            if (GameManager* game = GameManager::Instance())
                if (const Theme* theme = game->GetTheme(after->theme)) pm->SetTheme(*theme);
            if (PrefabManager* prefabs = PrefabManager::Instance()) prefabs->InitBlockPrefab();
            pm->RebuildStartupPools();
        }
    }
    if (from == PlaySceneState::gameover) {
        CloseChampionPanel();
        if (pm->mainPanel)
            pm->mainPanel->FadeIn([ref = Ref<PlayManager>(pm)] {
                // The restart waits for the main panel's fade to report back, and the Ref is
                // tested because the play manager may be gone by then.
                if (ref) ref->RestartGame();
            });
    } else if (from == PlaySceneState::main) {
        // The game is reset with the new champion first; the back action then closes this panel
        // and brings the main panel in.
        pm->ResetGame();
        OnBackButtonClick();
    }
}

void ChampionPanel::OnBuyButtonClick(const std::string& championId) {
    Log("ChampionPanel.OnBuyButtonClick(" + championId + ")");
    PlayerManager* player = PlayerManager::Instance();
    RepositoryManager* repository = RepositoryManager::Instance();
    if (!player || !repository) return;
    const auto row = repository->GetChampionData(championId);
    // The gems are read afresh here, so a price that is no longer covered ends the purchase before
    // anything is written.
    if (!row || player->GetPlayerGemFromDB() < row->price) return;
    // The price is added as a negative amount, and the returned total goes straight to the gem
    // display.
    const int total = player->AddPlayerGemToDB(-row->price);
    PlayManager* pm = pm_.get();
    if (pm && pm->uiManager) pm->uiManager->UpdateGem(total, false);
    // The champion is recorded as owned before the obtain panel opens, so screens that look it up
    // from there on find it.
    repository->AddPlayerChampionData(PlayerChampionModel(championId, 0, 0), true);
    CloseChampionPanel();
    if (pm && pm->obtainPanel) pm->obtainPanel->OpenObtainPanel(PlaySceneState::champion, championId, true);
}

// --- sharing ---------------------------------------------------------------------------------

void ChampionPanel::OnShareButtonClick(const std::string& championId) {
    if (!Owns(championId)) return;
    // Removes the preview of an earlier share, which would otherwise be in the same picture.
    DestroyChildren(container_share.Get());
    if (ChampionPreview* preview = MakeChampionPreview(championId, container_share.Get(), {})) {
        // Stopped and then set to a fixed position and turn, so the picture does not depend on the
        // moment it is taken.
        preview->StopAnimation();
        preview->transform().localPosition = glm::vec3(0.0f);
        preview->transform().localRotation = Euler({0.0f, 180.0f, 0.0f});
    }
    CaptureShareCamera(championId);
}

void ChampionPanel::CaptureShareCamera(const std::string& championId) {
    Log("ChampionPanel.CaptureShareCamera");
    hasShareTexture = false;
    // The sequence waits before it takes the picture, which leaves time for the message set below
    // to be in it.
    StartSequence(ShareSequence(championId));
    const RepositoryManager* repository = RepositoryManager::Instance();
    const auto row = repository ? repository->GetChampionData(championId) : std::nullopt;
    SetText(shareMessage, fmt::format("#{}\n{}", row ? row->name : championId,
                                      GameManager::GetChampionBestScore(PlayMode::infinity, championId)));
}

// The id is taken by value: the coroutine keeps its own copy, while a reference could dangle after
// the wait.
Sequence ChampionPanel::ShareSequence(std::string championId) {
    co_await WaitForSeconds(0.1f);
    if (!shareCamera) co_return;
    shareCamfilePath = (std::filesystem::path(App::Current().temporaryCachePath()) / "sharecam.png").string();
    Log("shareCamfilePath: " + shareCamfilePath);
    // On failure the sequence ends here, so hasShareTexture stays false and nothing is shared.
    if (!WriteCameraPicture(*shareCamera, shareCamfilePath)) {
        Log("cannot write the share picture: " + shareCamfilePath);
        co_return;
    }
    hasShareTexture = true;
    const RepositoryManager* repository = RepositoryManager::Instance();
    const auto row = repository ? repository->GetChampionData(championId) : std::nullopt;
    PlayManager* pm = pm_.get();
    // The text carries the play manager's current score, while the caption in the picture shows
    // the champion's best in infinity mode.
    const std::string text = fmt::format("{} #{}\n{}", pm ? pm->score : 0, row ? row->name : championId,
                                         GameManager::gameWebSite);
    // The share service may be unset; the picture is then still written and the flag set.
    if (auto& share = App::Current().services().share) share(shareCamfilePath, "Tumblewalk", text);
}

// --- fields and dump -----------------------------------------------------------------------

void ChampionPanel::RegisterDump() {
    const Ref<ChampionPanel> self(this);
    // The lambda reads the panel when the dump is asked for, not now, and answers "null" once the
    // panel is gone.
    App::Current().SetDumpProvider("championPanel", [self]() -> std::string {
        if (!self) return "null";
        nlohmann::json previews = nlohmann::json::array();
        for (const Ref<ChampionPreview>& p : self->champions)
            if (p) previews.push_back({{"id", p->championId}, {"look", ChampionPreviewLook(*p)}, {"scale", p->BodyScale()}});
        const ChampionPreview* focused = self->focusedChampionPreview.Get();
        const GameObject* rig = self->championCameraTransform.Get();
        nlohmann::json out = {{"from", ToString(self->from)},
                              {"isChampionPanelOpened", self->isChampionPanelOpened},
                              {"currentChampionIndex", self->currentChampionIndex},
                              {"currentChampionId", self->currentChampionId},
                              {"cameraPosition", self->cameraPosition},
                              {"hasShareTexture", self->hasShareTexture},
                              {"previews", previews}};
        // The rig's real position, which can differ from cameraPosition while a glide is running.
        out["rig"] = rig ? nlohmann::json::array({rig->transform.position().x, rig->transform.position().y,
                                                  rig->transform.position().z})
                         : nlohmann::json();
        out["focused"] = focused ? nlohmann::json(focused->championId) : nlohmann::json();
        return out.dump();
    });
}

// Lists go through List and from through Enum with its table of names; the running glide,
// animateChampionCamera, is not visited.
void ChampionPanel::VisitFields(FieldVisitor& v) {
    v.Field("button_back", button_back);
    v.Field("button_randomselect", button_randomselect);
    v.Field("button_select", button_select);
    v.Field("button_inapp", button_inapp);
    v.Field("button_locked", button_locked);
    v.Field("button_buy", button_buy);
    v.Field("button_gotcha", button_gotcha);
    v.Field("button_share", button_share);
    v.Field("text_price", text_price);
    v.Field("image_price", image_price);
    v.Field("animator", animator);
    v.Enum("from", from, PlaySceneStateNames());
    v.Field("text_championcounter", text_championcounter);
    v.Field("text_championname", text_championname);
    v.Field("wrapper_championdescription", wrapper_championdescription);
    v.Field("text_championndescription", text_championndescription);
    v.Field("container", container);
    v.Field("isChampionPanelOpened", isChampionPanelOpened);
    v.Field("color_enablebuttonbg", color_enablebuttonbg);
    v.Field("color_disablebuttonbg", color_disablebuttonbg);
    v.Field("text_coin", text_coin);
    v.Field("text_gem", text_gem);
    v.Field("container_heart", container_heart);
    v.Field("heartSlotPrefab", heartSlotPrefab);
    v.List("hearts", hearts);
    v.Field("container_speed", container_speed);
    v.Field("speedPrefab", speedPrefab);
    v.Field("shareCamera", shareCamera);
    v.Field("hasShareTexture", hasShareTexture);
    v.Field("deathTexture", deathTexture);
    v.Field("shareCamfilePath", shareCamfilePath);
    v.Field("shareMessage", shareMessage);
    v.Field("container_share", container_share);
    v.List("champions", champions);
    v.Field("championCameraTransform", championCameraTransform);
    v.Field("focusedChampionPreview", focusedChampionPreview);
    v.Field("container_focus", container_focus);
    v.Field("container_champion", container_champion);
    v.Field("currentChampionIndex", currentChampionIndex);
    v.Field("currentChampionId", currentChampionId);
    v.Field("cameraPosition", cameraPosition);
    v.Field("mouseDownPosition", mouseDownPosition);
    v.Field("beforeMousePosition", beforeMousePosition);
    v.Field("isMouseDown", isMouseDown);
    v.Field("screenWidth", screenWidth);
    v.Field("unitCountPerWidthOnPhone", unitCountPerWidthOnPhone);
    v.Field("unitCountPerWidthOnTablet", unitCountPerWidthOnTablet);
}

}  // namespace tw
