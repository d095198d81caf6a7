#pragma once
// Steps a test app by whole frames of 1/60 s, as the scenario runner does.
#include "platform/app/App.h"

namespace tw::test {

constexpr float kFrame = 1.0f / 60.0f;

inline void StepFrames(App& app, int frames) {
    for (int i = 0; i < frames; ++i) app.Step(kFrame);
}

inline void StepSeconds(App& app, double seconds) {
    StepFrames(app, static_cast<int>(seconds * 60.0 + 0.999));
}

}  // namespace tw::test
