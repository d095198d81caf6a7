/*
 * Turns key and pad bindings into run actions. Awake loads the bindings and tells the event system
 * when the run owns the keys. Update then reads PlayManager's state each frame, queues steps and
 * jumps through AddActionToQueue and handles the pause binding.
 */
#include "core/InputManager.h"

#include "data/GameManager.h"
#include "platform/app/App.h"
#include "platform/ui/EventSystem.h"
#include "ui/PausePanel.h"

namespace tw {

void InputManager::Awake() {
    lastInput = PlayerInput::none;
    if (GameManager* gm = GameManager::Instance()) isRightHander = gm->GetControlHand();
    bindings = ControlBindings::Load();
    // The Ref is tested before use, so a call after this component is destroyed answers false.
    EventSystem::Ensure().keysElsewhere = [self = Ref<InputManager>(this)] { return self && self->RunHasKeys(); };
}

bool InputManager::RunHasKeys() {
    PlayManager* pm = pm_.get();
    if (!pm || App::Current().adverts().IsShowing()) return false;
    return pm->playSceneState == PlaySceneState::ready || pm->playSceneState == PlaySceneState::play;
}

// Static, so it also works without a play scene: with no PlayManager or no input manager the
// default bindings apply.
bool InputManager::TakeBackPress() {
    PlayManager* pm = PlayManager::Find();
    const ControlBindings bindings = pm && pm->inputManager ? pm->inputManager->bindings : ControlBindings::Defaults();
    Input& input = App::Current().input();
    if (!bindings.Pressed(input, ControlAction::back)) return false;
    bindings.Use(input, ControlAction::back);
    return true;
}

void InputManager::Update() {
    PlayManager* pm = pm_.get();
    if (!pm) return;
    const Input& input = App::Current().input();
    const PlaySceneState state = pm->playSceneState;
    if (state == PlaySceneState::ready || state == PlaySceneState::play) {
        // Jump's binding first: by default the left arrow, which queues first when both go down.
        if (bindings.Pressed(input, ControlAction::jump))
            pm->AddActionToQueue(isRightHander ? PlayerInput::jump : PlayerInput::step);
        // For a left-hander the two swap: the step binding queues a jump, the jump binding a step.
        if (bindings.Pressed(input, ControlAction::step))
            pm->AddActionToQueue(isRightHander ? PlayerInput::step : PlayerInput::jump);
    }
    // The pause state is in this list so that the same binding can resume the run.
    if ((state == PlaySceneState::ready || state == PlaySceneState::play || state == PlaySceneState::pause) &&
        bindings.Pressed(input, ControlAction::pause))
        TogglePause(*pm);
    // A pad pulled out mid-run leaves the player without controls: hold the run for them.
    if (input.PadUnplugged() && state == PlaySceneState::play && pm->pausePanel && !pm->pausePanel->isPaused)
        pm->pausePanel->Pause();
}

void InputManager::TogglePause(PlayManager& pm) {
    if (!pm.pausePanel) return;
    if (pm.pausePanel->isPaused)
        pm.pausePanel->Resume();
    else
        pm.pausePanel->Pause();
}

void InputManager::VisitFields(FieldVisitor& v) {
    v.Enum("lastInput", lastInput, PlayerInputNames());
    v.Field("isRightHander", isRightHander);
}

}  // namespace tw
