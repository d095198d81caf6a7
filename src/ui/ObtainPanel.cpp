/*
 * Presents a champion that was just acquired and routes the player onward from it. OpenObtainPanel
 * keeps the champion's id and the screen the card was opened from; the button handlers registered
 * in Awake read both later, so they mean nothing before an open. Closing only fades the card,
 * switches the figure's camera off and refreshes the game-over labels. It leaves the scene state
 * alone, so each way out has to lead to the next screen itself, after the close. Missing managers
 * or widgets make the affected step drop out rather than stop the rest.
 */
#include "ui/ObtainPanel.h"

#include <nlohmann/json.hpp>

#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Button.h"
#include "ui/ChampionPanel.h"
#include "ui/ChampionPreview.h"
#include "ui/GameOverPanel.h"
#include "ui/GameSounds.h"
#include "ui/MainPanel.h"
#include "ui/UIManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

// Wires the buttons. Each handler holds a Ref to the panel and tests it on the press, and the
// champion id is read at that moment, so one registration serves every later open. The camera
// starts switched off because no figure is shown until the first open.
void ObtainPanel::Awake() {
    const Ref<ObtainPanel> self(this);
    auto on = [self](const Ref<Button>& b, auto action) {
        if (b) b->onClick.AddListener([self, action] { if (self) action(*self); });
    };
    on(button_back, [](ObtainPanel& p) { p.OnBackButtonClick(); });
    on(button_play, [](ObtainPanel& p) { p.OnPlayButtonClick(p.championId); });
    on(button_share, [](ObtainPanel& p) { p.OnShareButtonClick(p.championId); });
    if (championCamera) championCamera->SetEnabled(false);
    RegisterDump();
}

void ObtainPanel::OnDestroy() { App::Current().RemoveDumpProvider("obtainPanel"); }

// Fills the card from top to bottom for one champion. The id has to be stored before ShowFigure
// runs, since that method takes it from the field and not from a parameter.
void ObtainPanel::OpenObtainPanel(PlaySceneState openedFrom, const std::string& id, bool isNewChampion) {
    PlayManager* pm = pm_.get();
    if (pm) pm->playSceneState = PlaySceneState::obtain;
    championId = id;
    from = openedFrom;
    Trigger(animator, "fadein");

    PlayerManager* player = PlayerManager::Instance();
    // The balances are read from the player's stored data here, so the top bar shows what is left
    // after the purchase or draw that led to this card.
    if (pm && pm->uiManager && player) {
        pm->uiManager->UpdateCoin(player->GetPlayerCoinFromDB(), false);
        pm->uiManager->UpdateGem(player->GetPlayerGemFromDB(), false);
    }
    RepositoryManager* repository = RepositoryManager::Instance();
    // An id without a data row still gives a usable card: the id itself stands in for the name,
    // and the heart row is filled with 0 of 0.
    const auto row = repository ? repository->GetChampionData(id) : std::nullopt;

    ShowFigure();
    SetText(text_championname, row ? row->name : id);
    SetText(text_newchampion, isNewChampion ? "New!" : "Duplicated..");
    if (text_newchampion) {
        text_newchampion->color = isNewChampion ? color_new : color_duplicate;
        text_newchampion->gameObject().SetActive(true);
    }
    PlaySound(isNewChampion ? "new" : "duplicate");
    hearts = FillHeartRow(container_heart.Get(), heartSlotPrefab.Get(), row ? row->maxHp : 0, row ? row->startingHp : 0);
}

// The figure keeps its template's look and size; the camera draws it only while it is shown.
void ObtainPanel::ShowFigure() {
    // The earlier figure goes first; without this a second open would put two champions in the
    // same picture. A missing container means no figure, but the camera is still switched on.
    DestroyChildren(container_championresult.Get());
    if (container_championresult)
        if (ChampionPreview* preview = MakeChampionPreview(championId, container_championresult.Get(), {}))
            preview->transform().localPosition = glm::vec3(0.0f);
    if (championCamera) championCamera->SetEnabled(true);
}

// Shared by all exits, so the game-over labels are refreshed whichever screen comes next. The
// figure stays in its container until the next open replaces it.
void ObtainPanel::CloseObtainPanel() {
    Trigger(animator, "fadeout");
    if (championCamera) championCamera->SetEnabled(false);
    if (PlayManager* pm = pm_.get(); pm && pm->gameOverPanel) pm->gameOverPanel->InitLabels();
}

// Only the two origins that can grant a champion lead anywhere; with any other value of from the
// press does nothing and the card stays up.
void ObtainPanel::OnBackButtonClick() {
    PlayManager* pm = pm_.get();
    if (from == PlaySceneState::champion) {
        CloseObtainPanel();
        if (pm && pm->championPanel) pm->championPanel->OpenChampionPanel(pm->championPanel->from, {});
    } else if (from == PlaySceneState::gacha) {
        // The gacha machine is not opened again. The game-over panel shows itself first, and the
        // state is then set to gameover here, because closing the card left it at obtain.
        CloseObtainPanel();
        if (pm && pm->gameOverPanel) pm->gameOverPanel->ShowGameOverPanelAgain();
        if (pm) pm->playSceneState = PlaySceneState::gameover;
    }
}

// The champion is set both on the running PlayManager and as the last played one before the fade
// starts, so the choice is in place when the restart comes.
void ObtainPanel::OnPlayButtonClick(const std::string& id) {
    PlayManager* pm = pm_.get();
    if (pm) pm->championId = id;
    GameManager::SetLastPlayChampion(id);
    CloseObtainPanel();
    if (pm && pm->mainPanel)
        pm->mainPanel->FadeIn([ref = Ref<PlayManager>(pm)] {
            // Runs when the main panel calls back, not at the press; the Ref is tested because the
            // PlayManager may be gone by then.
            if (ref) ref->RestartGame();
        });
}

// Sharing is left to the champion panel, which gets the id; without that panel the press does
// nothing.
void ObtainPanel::OnShareButtonClick(const std::string& id) {
    if (PlayManager* pm = pm_.get(); pm && pm->championPanel) pm->championPanel->OnShareButtonClick(id);
}

// Publishes the card's state as JSON text under a fixed name, which OnDestroy uses again to
// withdraw it. The text is built anew at each request, and is "null" once the panel is gone.
void ObtainPanel::RegisterDump() {
    const Ref<ObtainPanel> self(this);
    App::Current().SetDumpProvider("obtainPanel", [self]() -> std::string {
        if (!self) return "null";
        const ChampionPreview* figure = nullptr;
        // Searches from the newest child back and skips dead ones, so a figure that ShowFigure has
        // replaced is not reported even if it still hangs in the container. With three children
        // the indices run 2, 1, 0.
        if (GameObject* c = self->container_championresult.Get())
            for (std::size_t i = c->childCount(); i-- > 0 && !figure;)
                if (c->GetChild(i)->IsAlive()) figure = c->GetChild(i)->GetComponent<ChampionPreview>();
        nlohmann::json out = {{"championId", self->championId}, {"from", ToString(self->from)}};
        // A JSON null tells a card without a figure from one whose figure has an id.
        out["figure"] = figure ? nlohmann::json(figure->championId) : nlohmann::json();
        return out.dump();
    });
}

void ObtainPanel::VisitFields(FieldVisitor& v) {
    v.Field("championId", championId);
    v.Enum("from", from, PlaySceneStateNames());
    v.Field("animator", animator);
    v.Field("button_back", button_back);
    v.Field("button_play", button_play);
    v.Field("button_share", button_share);
    v.Field("text_championname", text_championname);
    v.Field("text_newchampion", text_newchampion);
    v.Field("container_heart", container_heart);
    v.Field("heartSlotPrefab", heartSlotPrefab);
    v.List("hearts", hearts);
    v.Field("container_championresult", container_championresult);
    v.Field("text_coin", text_coin);
    v.Field("text_gem", text_gem);
    v.Field("championCamera", championCamera);
    v.Field("color_new", color_new);
    v.Field("color_duplicate", color_duplicate);
}

}  // namespace tw
