/*
 * Brackets the enabled period with a saved global time scale; a scale set by others in between is
 * overwritten on disable.
 */
#include "game/enemies/TimePauseControl.h"

#include "engine/core/Time.h"

namespace Quellfort {

void TimePauseControl::OnEnable() {
    _timeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0);
}

void TimePauseControl::OnDisable() { Engine::Time::SetTimeScale(_timeScale); }

}  // namespace Quellfort
