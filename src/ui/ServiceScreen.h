#pragma once
// What the game service's own screens share on desktop (the leaderboard and the
// achievements): they open over whatever the player is looking at without changing the
// scene state, say so when the service cannot be reached, and close with their back button
// or the back key.
#include <string>

#include "platform/scene/Component.h"

namespace tw {

class Animator;
class Button;
class Text;

class ServiceScreen : public Component {
public:
    Ref<Animator> animator_panel;
    Ref<Button> button_back;
    Ref<Text> text_message;
    Ref<Text> text_player;  // who is signed in
    bool isOpen = false;

    void Close();

    void Awake() override;
    void Update() override;

protected:
    void Open();
    void SetMessage(const std::string& message);
    void VisitScreenFields(FieldVisitor& v);

    static constexpr const char* kOffline = "The game service is offline.\nTry again later.";
};

}  // namespace tw
