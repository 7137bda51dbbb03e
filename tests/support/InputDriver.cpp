/*
 * Turns gestures into input events with a world frame after each, so the runtime sees a press and
 * its release in separate frames. The constructor reuses services the runtime already has and adds
 * missing ones, input first because the event system is built on it. A drag's last move lands on
 * `to`, where the release follows.
 */
#include "tests/support/InputDriver.h"

namespace Engine::Testing {

InputDriver::InputDriver(TestWorld& world) : _world(world) {
    Runtime& rt = world.runtime();
    _input = rt.GetService<InputService>();
    if (!_input) _input = &rt.AddService<InputService>();
    _events = rt.GetService<EventSystem>();
    if (!_events) _events = &rt.AddService<EventSystem>(*_input);
}

void InputDriver::Tap(Vector2 p, int pointerId) {
    _input->PointerDown(pointerId, p);
    _world.Frame();
    _input->PointerUp(pointerId, p);
    _world.Frame();
}

void InputDriver::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    _input->PointerDown(pointerId, from);
    _world.Frame();
    for (int i = 1; i <= steps; ++i) {
        _input->PointerMove(pointerId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        _world.Frame();
    }
    _input->PointerUp(pointerId, to);
    _world.Frame();
}

void InputDriver::PressKey(Key key) { HoldKey(key, 1); }

void InputDriver::HoldKey(Key key, int frames) {
    _input->KeyDown(key);
    for (int i = 0; i < frames; ++i) _world.Frame();
    _input->KeyUp(key);
    _world.Frame();
}

}  // namespace Engine::Testing
