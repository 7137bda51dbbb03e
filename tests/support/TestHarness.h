#pragma once
// Headless test harness: a fresh runtime on a fixed frame time with a seeded random source.
//
//   TestWorld world;
//   auto& o = world.Create("probe");
//   auto& c = o.AddComponent<MyComponent>();
//   world.Frames(3);          // three frames of 1/60 s
//   world.Seconds(2.0f);      // frames until two more seconds of game time have passed
#include <cstdint>
#include <string>

#include "engine/core/Runtime.h"

namespace Engine::Testing {

class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 1, float frameTime = 1.0f / 60.0f);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Runtime& runtime() { return _runtime; }
    float frameTime() const { return _frameTime; }
    void SetFrameTime(float t) { _frameTime = t; }

    GameObject& Create(std::string name, Transform* parent = nullptr) {
        return _runtime.CreateObject(std::move(name), parent);
    }

    void Frame() { _runtime.Frame(_frameTime); }
    void Frames(int n);
    // Runs frames until `seconds` of game time have passed (at least one frame). With the time scale at 0 it
    // runs the frames `seconds` of real time would take.
    void Seconds(float seconds);
    void RealSeconds(float seconds);

private:
    Runtime _runtime;
    float _frameTime;
};

}  // namespace Engine::Testing
