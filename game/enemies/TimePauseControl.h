#pragma once
// Stops game time while enabled and restores the scale it found when disabled (for objects that pause the
// game while shown).
#include "engine/core/Component.h"

namespace Quellfort {

class TimePauseControl : public Engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _timeScale = 1;
};

}  // namespace Quellfort
