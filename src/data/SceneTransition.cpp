#include "data/SceneTransition.h"

namespace tw {

void SceneTransition::SetTrigger(const std::string& trigger) {
    if (animator) animator(trigger);
}

void SceneTransition::FadeOut() { SetTrigger("fadeout"); }

void SceneTransition::FadeIn(std::function<void()> callback) {
    SetTrigger("fadein");
    StartSequence(CallBackAfterFade(std::move(callback)));
}

Sequence SceneTransition::CallBackAfterFade(std::function<void()> callback) {
    co_await WaitForSeconds(kFadeInSeconds);
    if (callback) callback();
}

}  // namespace tw
