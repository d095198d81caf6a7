#pragma once
// A full-screen fade overlay: a fade-out, and a fade-in that calls back once it has covered
// the screen.
#include <functional>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"

namespace tw {

class SceneTransition final : public ComponentT<SceneTransition> {
public:
    static constexpr float kFadeInSeconds = 0.6666f;  // game time, so a pause holds it

    // The overlay's controller, with the triggers "fadein" and "fadeout".
    Ref<Animator> animator;

    void VisitFields(FieldVisitor& v) override { v.Field("animator", animator); }

    void FadeOut();
    void FadeIn(std::function<void()> callback);

private:
    Sequence CallBackAfterFade(std::function<void()> callback);
};

}  // namespace tw
