#pragma once
// Frame time, fixed step, game time, real time and the time scale, as seen by game code.
#include <cstdint>

namespace Engine {

// The clock state one runtime advances; read through the static Time accessors.
struct Clock {
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // one frame never advances game time by more than this
    float deltaTime = 0;                   // scaled frame time (the fixed step inside physics steps)
    float unscaledDeltaTime = 0;
    double time = 0;              // game time since start (scaled)
    double unscaledTime = 0;      // real time since start
    double fixedTime = 0;         // game time of the last physics step
    std::int64_t frameCount = 0;      // number of the current frame (0 before the first)
    std::int64_t fixedStepCount = 0;  // physics steps run so far
    // How far the game time accumulated since the last physics step is into the next one, in [0, 1): the
    // renderer draws moving bodies this far between their poses before and after the last step.
    float fixedStepFraction = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float GameTime();
    static double GameTimeExact();
    static float RealTime();
    static double RealTimeExact();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount();
    static bool InFixedStep();
    static float FixedStepFraction();
};

}  // namespace Engine
