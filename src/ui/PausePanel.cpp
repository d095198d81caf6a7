/*
 * Freezes and restarts a run in two unequal halves. Pause does everything in one call: scene
 * state, clock, flag and animations. Resume only starts the closing animations, and the run stays
 * paused until ResumeHelper is called, which Call makes reachable by name. Code that tests
 * isPaused or the scene state therefore still sees a pause during the countdown.
 */
#include "ui/PausePanel.h"

#include "core/ChampionComponent.h"
#include "platform/animation/Animator.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "ui/GameSounds.h"
#include "ui/UIManager.h"

namespace tw {

void PausePanel::Awake() {
    const Ref<PausePanel> self(this);
    if (button_pause) button_pause->onClick.AddListener([self] { if (self) self->Pause(); });
    if (button_resume) button_resume->onClick.AddListener([self] { if (self) self->Resume(); });
}

void PausePanel::Pause() {
    PlayManager* pm = pm_.get();
    // A dead champion's run cannot be paused, which keeps the pause state from replacing the one
    // that follows a death. A run without a champion can be.
    if (!pm || (pm->champion && pm->champion->isDead)) return;
    pm->playSceneState = PlaySceneState::pause;
    Time::SetTimeScale(0.0f);
    if (animator_pause) animator_pause->SetTrigger("fadein");
    isPaused = true;
    if (pm->uiManager && pm->uiManager->animator_control_transparent)
        pm->uiManager->animator_control_transparent->SetTrigger("slideout");
}

// Touches neither the clock, the state nor isPaused; setting them here would let the run move
// during the countdown.
void PausePanel::Resume() {
    if (animator_pause) animator_pause->SetTrigger("fadeout");
    PlayManager* pm = pm_.get();
    if (pm && pm->uiManager && pm->uiManager->animator_control_transparent)
        pm->uiManager->animator_control_transparent->SetTrigger("slidein");
}

void PausePanel::CountSound() { PlaySound("pop"); }

// The real end of a pause. The clock and the flag are restored even without a PlayManager, so time
// cannot stay stopped for lack of one.
void PausePanel::ResumeHelper() {
    if (PlayManager* pm = pm_.get()) pm->playSceneState = PlaySceneState::play;
    Time::SetTimeScale(1.0f);
    isPaused = false;
}

void PausePanel::ShowPauseButton(bool show) {
    if (button_pause) button_pause->gameObject().SetActive(show);
}

void PausePanel::VisitFields(FieldVisitor& v) {
    v.Field("isPaused", isPaused);
    v.Field("animator_pause", animator_pause);
    v.Field("button_pause", button_pause);
    v.Field("button_resume", button_resume);
}

// Maps an operation's name to its method and returns false for a name it does not know. The two
// strings must stay as they are for callers that use them.
bool PausePanel::Call(std::string_view operation) {
    if (operation == "CountSound") CountSound();
    else if (operation == "ResumeHelper") ResumeHelper();
    else return false;
    return true;
}

}  // namespace tw
