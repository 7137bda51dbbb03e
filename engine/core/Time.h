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
    // Read every frame by many components, so these are inline: the clock of the current runtime.
    static float DeltaTime() {
        const Clock& c = Current();
        return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
    }
    static float UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
    static float FixedDeltaTime() { return Current().fixedDeltaTime; }
    static float GameTime() { return static_cast<float>(Current().time); }
    static double GameTimeExact() { return Current().time; }
    static float RealTime() { return static_cast<float>(Current().unscaledTime); }
    static double RealTimeExact() { return Current().unscaledTime; }
    static float TimeScale() { return Current().timeScale; }
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount() { return Current().frameCount; }
    static bool InFixedStep() { return Current().inFixedStep; }
    static float FixedStepFraction() { return Current().fixedStepFraction; }

private:
    friend class Runtime;
    static Clock& Current() {
        if (!s_clock) [[unlikely]] NoRuntime();
        return *s_clock;
    }
    [[noreturn]] static void NoRuntime();
    static inline Clock* s_clock = nullptr;  // the current runtime's clock, set by the runtime
};

}  // namespace Engine
