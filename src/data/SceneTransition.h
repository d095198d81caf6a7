#pragma once
// A full-screen fade overlay: a fade-out, and a fade-in that calls back once it has covered
// the screen.
#include <functional>
#include <string>

#include "platform/app/App.h"

namespace tw {

class SceneTransition final : public ComponentT<SceneTransition> {
public:
    static constexpr float kFadeInSeconds = 0.6666f;  // game time, so a pause holds it

    // Sets a trigger ("fadein", "fadeout") on the overlay's animation controller.
    std::function<void(const std::string& trigger)> animator;

    void FadeOut();
    void FadeIn(std::function<void()> callback);

private:
    void SetTrigger(const std::string& trigger);
    Sequence CallBackAfterFade(std::function<void()> callback);
};

}  // namespace tw
