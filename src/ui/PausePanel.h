#pragma once
// Stops and resumes a run. Pausing stops the game clock at once; resuming plays the panel's
// closing countdown, which runs on unscaled time and only then restarts the clock.
#include "core/PlayManager.h"
#include "platform/scene/Component.h"

namespace tw {

class Animator;
class Button;

class PausePanel final : public ComponentT<PausePanel> {
public:
    bool isPaused = false;
    Ref<Animator> animator_pause;
    Ref<Button> button_pause;
    Ref<Button> button_resume;

    void Pause();
    void Resume();
    void CountSound();
    void ResumeHelper();
    // The HUD's pause button, hidden at game over and shown at reset and continue.
    void ShowPauseButton(bool show);

    void Awake() override;
    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

private:
    PlayManagerLink pm_;
};

}  // namespace tw
