#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
Clock& C() { return Runtime::Current().clock; }
}  // namespace

float Time::DeltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return C().fixedDeltaTime; }
float Time::GameTime() { return static_cast<float>(C().time); }
double Time::GameTimeExact() { return C().time; }
float Time::RealTime() { return static_cast<float>(C().unscaledTime); }
double Time::RealTimeExact() { return C().unscaledTime; }
float Time::TimeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { C().timeScale = std::max(0.0f, scale); }
std::int64_t Time::FrameCount() { return C().frameCount; }
bool Time::InFixedStep() { return C().inFixedStep; }
float Time::FixedStepFraction() { return C().fixedStepFraction; }

}  // namespace Engine
