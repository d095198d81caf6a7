/*
 * Turns a playback time into the value a track writes, and answers lookups by name on a
 * controller's states and flags. Sample finds the two keys around a time and blends or holds them,
 * or hands over to Held when reduced keys are wanted and present. Animation() gives the running
 * app's settings, which hold the reduced motion switch; Sample does not read it and takes the
 * choice as an argument.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <glm/common.hpp>

#include "platform/app/App.h"

namespace tw {

// Asked by animators every frame: the app's state is found once per app, not looked up each time
// (it lives as long as its app).
AnimationSettings& Animation() {
    static std::uint64_t foundFor = 0;
    static AnimationSettings* found = nullptr;
    App& app = App::Current();
    if (foundFor != app.serial()) {
        found = &app.State<AnimationSettings>();
        foundFor = app.serial();
    }
    return *found;
}

namespace {
// Needs a non-empty list sorted by time. With keys at 1 and 2, a time of 1.9 still gives the key
// at 1, and so does a time of 0.5.
glm::vec4 Held(const std::vector<AnimationKey>& keys, float t) {
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const AnimationKey& k) { return time < k.time; });
    return next == keys.begin() ? keys.front().value : (next - 1)->value;
}
}  // namespace

glm::vec4 AnimationTrack::Sample(float t, bool reducedMotion) const {
    if (reducedMotion && !reducedKeys.empty()) return Held(reducedKeys, t);
    if (keys.empty()) return glm::vec4(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key strictly after t; the one before it is at or before t.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const AnimationKey& k) { return time < k.time; });
    // t lies strictly between the first and last times here, so next is neither begin nor end and
    // both neighbours exist.
    const auto prev = next - 1;
    if (step) return prev->value;
    const float span = next->time - prev->time;
    const float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
    // With value 0 at time 1 and value 10 at time 3, t = 1.5 gives f = 0.25 and so 2.5.
    return glm::mix(prev->value, next->value, f);
}

std::string AnimatedProperty::Describe() const {
    std::string what;
    switch (property) {
        case TrackProperty::position: what = "position"; break;
        case TrackProperty::rotation: what = "rotation"; break;
        case TrackProperty::scale: what = "scale"; break;
        case TrackProperty::active: what = "active"; break;
        case TrackProperty::field: what = componentType.empty() ? fieldName : componentType + "." + fieldName; break;
    }
    return "\"" + target + "\" " + what;
}

std::optional<std::size_t> AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return i;
    return std::nullopt;
}

bool AnimatorController::FlagDefault(std::string_view name) const {
    const auto it = flagDefaults.find(name);
    // A flag with no declared default reads as false.
    return it != flagDefaults.end() && it->second;
}

}  // namespace tw
