/*
 * Animates the window's scale in Update through a small state machine: Open and Close note the
 * starting scale, reset the clock and set the phase. The growth ends in a resting phase, the
 * shrinking in the destruction of the object.
 */
#include "game/menu/Popup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Quellfort::Menu {

float PopupOpenScale(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float rest = 1.0f - t;
    // Halfway through the time the scale is already 1 - 0.125 = 0.875.
    return 1.0f - rest * rest * rest;
}

void Popup::Open() {
    // Starting from the present scale avoids a jump when the window is opened partly grown.
    _from = transform().localScale().x;
    _elapsed = 0;
    _phase = Phase::Opening;
}

void Popup::Close() {
    if (_phase == Phase::Closing) return;
    _from = transform().localScale().x;
    _elapsed = 0;
    _phase = Phase::Closing;
    Closing.Raise();
}

void Popup::Update() {
    if (_phase != Phase::Opening && _phase != Phase::Closing) return;
    _elapsed += Engine::Time::UnscaledDeltaTime();
    if (_phase == Phase::Opening) {
        const float t = _elapsed / OpenSeconds;
        SetScale(_from + (1.0f - _from) * PopupOpenScale(t));
        if (t >= 1.0f) _phase = Phase::Open;
        return;
    }
    const float t = std::min(_elapsed / CloseSeconds, 1.0f);
    // Shrinks slowly at first: halfway through, 0.75 of the starting scale is left.
    SetScale(_from * (1.0f - t * t));
    if (t >= 1.0f) Engine::Destroy(&gameObject());
}

void Popup::SetScale(float scale) { transform().SetLocalScale({scale, scale, 1.0f}); }

}  // namespace Quellfort::Menu
