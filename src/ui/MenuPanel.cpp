/*
 * Gives the menu panels a shared way in and out. Open remembers the scene state it came from and
 * puts the play manager into the panel's own state; the back button slides the panel out, restores
 * the remembered state and brings back the screen behind it.
 */
#include "ui/MenuPanel.h"

#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "ui/GameOverPanel.h"
#include "ui/MainPanel.h"
#include "ui/UIManager.h"

namespace tw {

void MenuPanelBase::Awake() {
    // The captured Ref is tested because a click may arrive after the panel is gone.
    if (button_back)
        button_back->onClick.AddListener([self = Ref<MenuPanelBase>(this)] {
            if (self) self->OnBackButtonClick();
        });
}

void MenuPanelBase::Open(PlaySceneState openedFrom) {
    from = openedFrom;
    if (PlayManager* pm = pm_.get()) pm->playSceneState = OwnState();
    if (animator) animator->SetTrigger("slidein");
}

void MenuPanelBase::OnBackButtonClick() {
    if (animator) animator->SetTrigger("slideout");
    PlayManager* pm = pm_.get();
    if (!pm) return;
    pm->playSceneState = from;
    // Only the title and the game-over screen are brought back in; for another state, restoring
    // playSceneState is all that happens.
    if (from == PlaySceneState::main && pm->mainPanel) pm->mainPanel->FastIn();
    if (from == PlaySceneState::gameover && pm->gameOverPanel) {
        pm->gameOverPanel->ShowGameOverPanel();
        if (pm->gameOverPanel->animator_menu) pm->gameOverPanel->animator_menu->SetTrigger("slidein");
        if (pm->gameOverPanel->animator_labels) pm->gameOverPanel->animator_labels->SetTrigger("slidein");
        if (pm->uiManager && pm->uiManager->animator_toppanel) pm->uiManager->animator_toppanel->SetTrigger("slidein");
    }
}

void MenuPanelBase::VisitMenuFields(FieldVisitor& v) {
    v.Enum("from", from, PlaySceneStateNames());
    v.Field("animator", animator);
    v.Field("button_back", button_back);
    v.Field("text_coin", text_coin);
    v.Field("text_gem", text_gem);
}

}  // namespace tw
