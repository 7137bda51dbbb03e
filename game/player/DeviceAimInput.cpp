/*
 * Turns right-stick deflection and mouse-look motion into aim offsets. While enabled, the
 * component is subscribed to the input service's inputApplied event, which drives Aim; OnDisable
 * removes that handler. Both sources add to the same pending offset in GameInput. Without a drag
 * area mouse motion is dropped, but the stick still works.
 */
#include "game/player/DeviceAimInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Weak.h"
#include "engine/input/InputService.h"
#include "game/player/GameInput.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/player/TouchMoveInput.h"

namespace Quellfort {

void DeviceAimInput::Awake() { _area = GetComponent<TouchMoveInput>(); }

void DeviceAimInput::OnEnable() {
    _input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!_input) return;
    // The handler keeps only a weak reference, so a call that comes after this component is gone
    // does nothing.
    Engine::Weak<DeviceAimInput> self(this);
    _handler = _input->inputApplied.Add([self] {
        if (DeviceAimInput* aim = self.Get()) aim->Aim();
    });
}

void DeviceAimInput::OnDisable() {
    if (_input && _handler) _input->inputApplied.Remove(_handler);
    _handler = 0;
    _input = nullptr;
}

void DeviceAimInput::Aim() {
    Engine::InputService* input = _input;
    if (!input) return;
    // Handled before the playing check, so mouse-look can also be switched outside play.
    if (input->virtualInput().GetButtonDown("MouseLook")) ToggleMouseLook(*input);
    // Outside play nobody reads the aim; what the stick or mouse gave meanwhile would jump the turret later.
    if (!GameManager::Instance().GamePlayService().IsPlaying) {
        _heldAtFull = 0;
        return;
    }
    const Engine::Vector2 look = input->mouseLookDelta();
    if ((look.x != 0 || look.y != 0) && _area) GameInput::AddAimOffset(_area->OffsetOfScreenMotion(look));
    const Engine::Vector2 stick{input->GetGamepadAxis(Engine::GamepadAxis::RightX),
                                input->GetGamepadAxis(Engine::GamepadAxis::RightY)};
    const Engine::Vector2 offset = StickOffset(stick, Engine::Time::DeltaTime());
    if (offset.x != 0 || offset.y != 0) GameInput::AddAimOffset(offset);
}

void DeviceAimInput::ToggleMouseLook(Engine::InputService& input) { input.SetMouseLook(!input.wantsMouseLook()); }

// Keeps the stick's direction and replaces its length. With the defaults, a stick at (0.575, 0)
// has deflection 0.425 / 0.85 = 0.5; below the acceleration threshold and over 0.02 s that gives
// 0.25 * 0.5 * 0.02 = 0.0025 heights.
Engine::Vector2 DeviceAimInput::StickOffset(Engine::Vector2 stick, float dt) {
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (length <= stickDeadZone || dt <= 0) {
        _heldAtFull = 0;
        return {};
    }
    // Rescaled so the response grows from 0 at the edge of the dead zone instead of jumping there;
    // capped because a diagonal stick can be longer than 1.
    const float deflection = std::min(1.0f, (length - stickDeadZone) / (1.0f - stickDeadZone));
    if (deflection >= accelerationThreshold)
        _heldAtFull += dt;
    else
        _heldAtFull = 0;
    // Held for 0.25 s with the defaults, the ramp is 0.5 and the acceleration 1 + 2 * 0.5 = 2.
    // Dropping below the threshold starts the ramp again from zero.
    const float ramp = accelerationSeconds > 0 ? std::min(1.0f, _heldAtFull / accelerationSeconds) : 1.0f;
    const float acceleration = 1.0f + (maxAcceleration - 1.0f) * ramp;
    const float speed = deflection * deflection * stickHeightsPerSecond * acceleration * dt;
    return stick * (speed / length);
}

}  // namespace Quellfort
