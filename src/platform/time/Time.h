#pragma once
// Frame and game clocks. Scaled time follows the time scale (0 while paused); unscaled time
// always advances. Inside a fixed step, deltaTime is the fixed step.
#include <cstdint>

namespace tw {

struct Clock {
    double time = 0.0;          // scaled seconds since start
    double unscaledTime = 0.0;  // unscaled seconds since start
    double fixedTime = 0.0;     // scaled time of the last fixed step
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;  // a long stall never runs more fixed steps than this
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// The running app's clock, for game code.
namespace Time {
float deltaTime();          // scaled frame time (the fixed step inside FixedUpdate)
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
double time();
double unscaledTime();
// How far scaled time has run past the last fixed step, as a share of the fixed step (0..1):
// what drawing needs to place an object between its last two fixed-step positions.
float fixedStepFraction();
std::int64_t frameCount();
}  // namespace Time

}  // namespace tw
