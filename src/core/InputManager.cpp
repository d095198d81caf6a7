#include "core/InputManager.h"

#include "data/GameManager.h"
#include "platform/app/App.h"
#include "ui/PausePanel.h"

namespace tw {

void InputManager::Awake() {
    lastInput = PlayerInput::none;
    if (GameManager* gm = GameManager::Instance()) isRightHander = gm->GetControlHand();
}

void InputManager::Update() {
    PlayManager* pm = pm_.get();
    if (!pm) return;
    const Input& input = App::Current().input();
    const PlaySceneState state = pm->playSceneState;
    if (state == PlaySceneState::ready || state == PlaySceneState::play) {
        if (input.GetKeyDown(Key::left)) pm->AddActionToQueue(isRightHander ? PlayerInput::jump : PlayerInput::step);
        if (input.GetKeyDown(Key::right)) pm->AddActionToQueue(isRightHander ? PlayerInput::step : PlayerInput::jump);
    }
    if ((state == PlaySceneState::ready || state == PlaySceneState::play || state == PlaySceneState::pause) &&
        input.GetKeyDown(Key::p) && pm->pausePanel) {
        if (pm->pausePanel->isPaused)
            pm->pausePanel->Resume();
        else
            pm->pausePanel->Pause();
    }
}

void InputManager::VisitFields(FieldVisitor& v) {
    v.Enum("lastInput", lastInput, PlayerInputNames());
    v.Field("isRightHander", isRightHander);
}

}  // namespace tw
