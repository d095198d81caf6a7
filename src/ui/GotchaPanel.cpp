/*
 * Sells a champion draw for coins and plays it out on the machine. Opening clears the draw lock,
 * refreshes the coin and gem displays and lines up the candidates' figures. The draw button
 * charges the price and starts DrawSequence, which picks the winner, closes the panel, records a
 * champion the player lacks and opens the obtain panel. isGachaAnimation ties these together:
 * while it is set, the candidates are not rebuilt, and neither a second draw nor going back is
 * accepted.
 */
#include "ui/GotchaPanel.h"

#include <map>

#include <nlohmann/json.hpp>

#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "ui/ChampionPreview.h"
#include "ui/GameOverPanel.h"
#include "ui/GameSounds.h"
#include "ui/MainPanel.h"
#include "ui/ObtainPanel.h"
#include "ui/UIManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

namespace {
// The machine's sound starts a second into the draw; the result comes 2.25 s after it.
constexpr float kSoundDelay = 1.0f;
constexpr float kResultDelay = 2.25f;
}  // namespace

// The dump indexes this list by the enum's numeric value, so its order has to match
// GachaPanelState; a value without a name makes at() throw.
const std::vector<std::string_view>& GachaPanelStateNames() {
    static const std::vector<std::string_view> n{"ladder", "result"};
    return n;
}

// Places the figures 1.5 units apart along x, so index 2 stands at x = 3.0, all at z = 2000.
glm::vec3 GachaCandidatePosition(int index) { return {1.5f * static_cast<float>(index), 0.0f, 2000.0f}; }

void GotchaPanel::Awake() {
    SetText(text_gacha, std::to_string(GameManager::gachaPrice));
    const Ref<GotchaPanel> self(this);
    if (button_back) button_back->onClick.AddListener([self] { if (self) self->OnBackButtonClick(); });
    if (button_gacha) button_gacha->onClick.AddListener([self] { if (self) self->OnGachaButtonClick(); });
    RegisterDump();
}

void GotchaPanel::OnDestroy() { App::Current().RemoveDumpProvider("gotchaPanel"); }

// The machine's state and its window: each candidate in display order with the look its
// figure wears.
void GotchaPanel::RegisterDump() {
    const Ref<GotchaPanel> self(this);
    App::Current().SetDumpProvider("gotchaPanel", [self]() -> std::string {
        if (!self) return "null";
        // Looks are gathered by champion id because the figures and the candidate list are
        // separate; a candidate with no living figure gets a null look.
        std::map<std::string, std::string> looks;
        if (GameObject* c = self->container_champion.Get())
            for (std::size_t i = 0; i < c->childCount(); ++i)
                if (GameObject* child = c->GetChild(i); child->IsAlive())
                    if (const auto* preview = child->GetComponent<ChampionPreview>())
                        looks[preview->championId] = ChampionPreviewLook(*preview);
        nlohmann::json shown = nlohmann::json::array();
        for (const ChampionModel& c : self->candidates) {
            const auto look = looks.find(c.championId);
            shown.push_back({{"championId", c.championId},
                                  {"look", look == looks.end() ? nlohmann::json() : nlohmann::json(look->second)}});
        }
        const auto state = static_cast<std::size_t>(self->gachaPanelState);
        return nlohmann::json{{"from", ToString(self->from)},
                              {"gachaPanelState", GachaPanelStateNames().at(state)},
                              {"isGachaAnimation", self->isGachaAnimation},
                              {"candidates", shown}}
            .dump();
    });
}

void GotchaPanel::OpenGachaPanel(PlaySceneState openedFrom, const std::string& /*championId*/) {
    if (PlayManager* pm = pm_.get()) pm->playSceneState = PlaySceneState::gacha;
    gachaPanelState = GachaPanelState::ladder;
    // Has to precede InitGachaPanel: BuildCandidates returns early while the flag is set, and a
    // finished draw leaves it set.
    isGachaAnimation = false;
    InitGachaPanel();
    from = openedFrom;
    Trigger(animator, "fadein");
    Trigger(animator_gotchacontainer, "reset");
}

void GotchaPanel::InitGachaPanel() {
    Trigger(animator_ladder, "reset");
    Trigger(animator_gacha, "reset");
    Trigger(animator_gachamachine, "reset");
    PlayerManager* player = PlayerManager::Instance();
    const int coins = player ? player->GetPlayerCoinFromDB() : 0;
    if (PlayManager* pm = pm_.get(); pm && pm->uiManager) {
        pm->uiManager->UpdateCoin(coins, false);
        pm->uiManager->UpdateGem(player ? player->GetPlayerGemFromDB() : 0, false);
    }
    // Having exactly the price counts as affordable. The colour does not disable the button, so
    // OnGachaButtonClick checks the price again.
    if (image_gacha) image_gacha->color = coins < GameManager::gachaPrice ? color_disablebuttonbg : color_enablebuttonbg;
    BuildCandidates();
    ShowButtons(true);
}

// Asks the repository for a new list and rebuilds the figures to match it. During a draw it does
// nothing, because DrawSequence picks from this list after its waits. Without a repository the
// list ends up empty, which also blocks the draw.
void GotchaPanel::BuildCandidates() {
    if (isGachaAnimation) return;
    DestroyChildren(container_champion.Get());
    RepositoryManager* repository = RepositoryManager::Instance();
    candidates = repository ? repository->GetGachaCandidate() : std::vector<ChampionModel>{};
    if (!container_champion) return;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const ChampionModel& candidate = candidates[i];
        ChampionPreview* preview =
            MakeChampionPreview(candidate.championId, container_champion.Get(), GachaCandidatePosition(static_cast<int>(i)));
        // Owned and plain unowned champions keep their own look; only a secret stays secret.
        if (preview && candidate.isHidden && !repository->GetPlayerChampionData(candidate.championId))
            preview->SetHiddenMaterial();
    }
}

void GotchaPanel::ShowButtons(bool show) {
    if (button_back) button_back->gameObject().SetActive(show);
    if (button_gacha) button_gacha->gameObject().SetActive(show);
}

void GotchaPanel::OnGachaButtonClick() {
    // Without candidates there is nothing to draw, and the coins must not go.
    if (isGachaAnimation || candidates.empty()) return;
    PlayerManager* player = PlayerManager::Instance();
    if (!player || player->GetPlayerCoinFromDB() < GameManager::gachaPrice) return;
    ShowButtons(false);
    const int total = player->AddPlayerCoinToDB(-GameManager::gachaPrice);
    SetText(text_coin, std::to_string(total));
    if (PlayManager* pm = pm_.get(); pm && pm->uiManager) pm->uiManager->UpdateCoin(player->coin, false);
    // Stays set when the draw ends and is cleared by the next OpenGachaPanel, so the closing panel
    // ignores further clicks.
    isGachaAnimation = true;
    Trigger(animator_gachamachine, "process");
    Trigger(animator_gacha, "flash");
    StartSequence(DrawSequence());
}

// Waits 1 s, plays the sound and waits 2.25 s more, so the result comes about 3.25 s after the
// click. The winner is not chosen until then.
Sequence GotchaPanel::DrawSequence() {
    co_await WaitForSeconds(kSoundDelay);
    PlaySound("vendingmachine");
    co_await WaitForSeconds(kResultDelay);
    Trigger(animator_gotchacontainer, "result");
    gachaPanelState = GachaPanelState::result;
    // Taken as a copy, so the result no longer depends on candidates once the panel closes. Range
    // excludes its upper bound: four candidates give an index from 0 to 3.
    const ChampionModel result = candidates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
    CloseGachaPanel();
    RepositoryManager* repository = RepositoryManager::Instance();
    // Decided before the champion is added, since the same lookup afterwards would find it. A
    // champion already owned is not added again, and the obtain panel learns which case it is
    // through isNew.
    const bool isNew = repository && !repository->GetPlayerChampionData(result.championId);
    if (isNew) repository->AddPlayerChampionData(PlayerChampionModel(result.championId, 0, 0), true);
    if (PlayManager* pm = pm_.get(); pm && pm->obtainPanel)
        pm->obtainPanel->OpenObtainPanel(PlaySceneState::gacha, result.championId, isNew);
}

void GotchaPanel::CloseGachaPanel() {
    PlayManager* pm = pm_.get();
    if (pm) pm->playSceneState = PlaySceneState::gameover;
    Trigger(animator, "fadeout");
    if (pm && pm->gameOverPanel) pm->gameOverPanel->InitLabels();
}

void GotchaPanel::OnBackButtonClick() {
    // The coins of a draw are spent the moment it starts, so it always runs to its result;
    // its back button is hidden and the back key waits as well.
    if (isGachaAnimation) return;
    PlayManager* pm = pm_.get();
    if (from == PlaySceneState::gameover) {
        CloseGachaPanel();
        if (pm && pm->gameOverPanel) pm->gameOverPanel->ShowGameOverPanelAgain();
    } else if (from == PlaySceneState::main) {
        // CloseGachaPanel is bypassed on this path because it would set the scene state to
        // gameover.
        Trigger(animator, "fadeout");
        if (pm) pm->playSceneState = PlaySceneState::main;
        if (pm && pm->mainPanel) pm->mainPanel->FastIn();
    }
}

// The enums are visited with their name lists, so the order of those lists matters here too. The
// candidates are not visited; opening the panel rebuilds them.
void GotchaPanel::VisitFields(FieldVisitor& v) {
    v.Field("button_back", button_back);
    v.Enum("from", from, PlaySceneStateNames());
    v.Enum("gachaPanelState", gachaPanelState, GachaPanelStateNames());
    v.Field("animator", animator);
    v.Field("color_enablebuttonbg", color_enablebuttonbg);
    v.Field("color_disablebuttonbg", color_disablebuttonbg);
    v.Field("text_coin", text_coin);
    v.Field("text_gem", text_gem);
    v.Field("container_champion", container_champion);
    v.Field("animator_ladder", animator_ladder);
    v.Field("animator_gotchacontainer", animator_gotchacontainer);
    v.Field("isGachaAnimation", isGachaAnimation);
    v.Field("button_gacha", button_gacha);
    v.Field("image_gacha", image_gacha);
    v.Field("text_gacha", text_gacha);
    v.Field("animator_gacha", animator_gacha);
    v.Field("animator_gachamachine", animator_gachamachine);
}

}  // namespace tw
