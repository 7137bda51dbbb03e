#pragma once
// Drives a test world's input the way a person would: taps, drags and key presses, each spread over frames.
//
//   Engine::Testing::InputDriver in(world);     // adds the input service and the UI event system
//   in.Tap({960, 540});                           // down and up on the same spot: a click
//   in.Drag({100, 100}, {100, 300}, 5);           // down, five moves, up
//   in.PressKey(Engine::Key::Escape);             // the back key, pressed for one frame
#include "engine/input/InputService.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {

class InputDriver {
public:
    explicit InputDriver(TestWorld& world);

    InputService& input() { return *_input; }
    EventSystem& events() { return *_events; }

    void Tap(Vector2 screenPoint, int pointerId = MousePointerId);
    void Drag(Vector2 from, Vector2 to, int steps, int pointerId = MousePointerId);
    void PressKey(Key key);
    // Holds a key or a virtual button source for `frames` frames, then releases it.
    void HoldKey(Key key, int frames);

private:
    TestWorld& _world;
    InputService* _input;
    EventSystem* _events;
};

}  // namespace Engine::Testing
