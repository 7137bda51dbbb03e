#pragma once
// Aiming without a finger: the gamepad's right stick and the captured mouse of mouse-look. Both go through
// GameInput::AddAimOffset, so the aim sensitivity and the inverted vertical aim apply to them as to a drag.
// Sits on the drag area's object next to its TouchMoveInput, which converts mouse motion into drag offsets.
//
// The stick: a dead zone, a squared response (fine aim near the centre), and acceleration: held near full
// deflection, the turn speeds up from 1x to maxAcceleration over accelerationSeconds. It turns in game time, so a
// paused battle gathers no turn. The "MouseLook" button switches mouse-look on and off (the back key ends it).
// It reads at the end of the input phase, so the turn counts in the frame it was made, as a drag's does.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {
class InputService;
}

namespace Quellfort {

class TouchMoveInput;

class DeviceAimInput : public Engine::Component {
public:
    float stickDeadZone = 0.15f;
    float stickHeightsPerSecond = 0.5f;  // drag-area heights per second at full deflection, before acceleration
    float accelerationThreshold = 0.9f;  // deflection from which the turn speeds up
    float maxAcceleration = 3.0f;
    float accelerationSeconds = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Reads the frame's stick and mouse-look motion (called at the end of the input phase).
    void Aim();

    // The offset the stick gives for one frame (exposed for the tests of the response curve).
    Engine::Vector2 StickOffset(Engine::Vector2 stick, float dt);

private:
    void ToggleMouseLook(Engine::InputService& input);

    TouchMoveInput* _area = nullptr;
    Engine::InputService* _input = nullptr;
    std::uint64_t _handler = 0;
    float _heldAtFull = 0;  // seconds the stick has been near full deflection
};

}  // namespace Quellfort
