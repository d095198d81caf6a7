#pragma once
// What the settings panel keeps while it is simple: it remembers the screen it was opened
// from and goes back to it. The panel grows its own content on top.
#include <string>

#include "core/PlayManager.h"
#include "platform/scene/Component.h"

namespace tw {

class Animator;
class Button;
class Text;

class MenuPanelBase : public Component {
public:
    PlaySceneState from = PlaySceneState::main;
    Ref<Animator> animator;
    Ref<Button> button_back;
    Ref<Text> text_coin;
    Ref<Text> text_gem;

    // Opens over the screen of `from`, in this panel's own scene state.
    void Open(PlaySceneState openedFrom);
    // Back to where it was opened from: the main panel comes back quickly, the game-over
    // panel shows itself again, anything else just regains its state.
    void OnBackButtonClick();

    void Awake() override;

protected:
    virtual PlaySceneState OwnState() const = 0;
    void VisitMenuFields(FieldVisitor& v);
    PlayManagerLink pm_;
};

class SettingPanel final : public ComponentT<SettingPanel, MenuPanelBase> {
public:
    void OpenSettingPanel(PlaySceneState openedFrom) { Open(openedFrom); }
    void VisitFields(FieldVisitor& v) override { VisitMenuFields(v); }

protected:
    PlaySceneState OwnState() const override { return PlaySceneState::setting; }
};

}  // namespace tw
