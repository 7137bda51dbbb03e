/*
 * Raises a negative time scale to 0, at which game time stands still.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

void Time::NoRuntime() { throw std::logic_error("no engine runtime exists"); }

void Time::SetTimeScale(float scale) { Current().timeScale = std::max(0.0f, scale); }

}  // namespace Engine
