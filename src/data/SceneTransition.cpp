/*
 * Fires the overlay's fade triggers; a fade-in also starts a timed sequence that runs the
 * callback, even when no animator is set.
 */
#include "data/SceneTransition.h"

namespace tw {

void SceneTransition::FadeOut() {
    if (animator) animator->SetTrigger("fadeout");
}

void SceneTransition::FadeIn(std::function<void()> callback) {
    if (animator) animator->SetTrigger("fadein");
    StartSequence(CallBackAfterFade(std::move(callback)));
}

Sequence SceneTransition::CallBackAfterFade(std::function<void()> callback) {
    co_await WaitForSeconds(kFadeInSeconds);
    if (callback) callback();
}

}  // namespace tw
