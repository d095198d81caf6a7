/*
 * Gives a screen its sliding panel, back button, player line and message line. Derived screens
 * call Open and SetMessage, and add VisitScreenFields to their own fields; isOpen decides whether
 * closing and the back key have any effect.
 */
#include "ui/ServiceScreen.h"

#include "core/InputManager.h"

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "ui/WidgetHelpers.h"

namespace tw {

void ServiceScreen::Awake() { OnClick(button_back, this, [](ServiceScreen& s) { s.Close(); }); }

void ServiceScreen::Open() {
    isOpen = true;
    // The name is asked for at each open, so a sign-in since the last one shows up.
    const std::string player = App::Current().gameService().PlayerName();
    SetText(text_player, player.empty() ? "Not signed in" : "Signed in as " + player);
    Trigger(animator_panel, "slidein");
}

void ServiceScreen::Close() {
    // A second close would otherwise send the slide-out trigger again.
    if (!isOpen) return;
    isOpen = false;
    Trigger(animator_panel, "slideout");
}

// The back key closes the screen and goes no further.
void ServiceScreen::Update() {
    // The order of the test matters: a closed screen never takes the back press, which stays there
    // for whoever else wants it.
    if (isOpen && InputManager::TakeBackPress()) Close();
}

void ServiceScreen::SetMessage(const std::string& message) {
    SetText(text_message, message);
    // An empty message hides the line instead of leaving a blank one.
    if (text_message) text_message->gameObject().SetActive(!message.empty());
}

void ServiceScreen::VisitScreenFields(FieldVisitor& v) {
    v.Field("animator_panel", animator_panel);
    v.Field("button_back", button_back);
    v.Field("text_message", text_message);
    v.Field("text_player", text_player);
    v.Field("isOpen", isOpen);
}

}  // namespace tw
