/*
 * Seeds the runtime, sets the screen size and runs fixed frames until a game or real clock reaches
 * its end time.
 */
#include "tests/support/TestHarness.h"

#include <cmath>

#include "engine/core/Screen.h"

namespace Engine::Testing {

TestWorld::TestWorld(std::uint64_t seed, float frameTime) : _frameTime(frameTime) {
    _runtime.random.Seed(seed);
    Screen::SetSize(1920, 1080);  // every test starts on the reference screen
}

TestWorld::~TestWorld() = default;

void TestWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void TestWorld::Seconds(float seconds) {
    if (_runtime.clock.timeScale <= 0) {
        RealSeconds(seconds);
        return;
    }
    // The microsecond taken off absorbs rounding in the summed frame times, which could otherwise
    // cost an extra frame when the duration is a whole number of frames.
    const double end = _runtime.clock.time + seconds - 1e-6;
    do {
        Frame();
    } while (_runtime.clock.time < end);
}

void TestWorld::RealSeconds(float seconds) {
    const double end = _runtime.clock.unscaledTime + seconds - 1e-6;
    do {
        Frame();
    } while (_runtime.clock.unscaledTime < end);
}

}  // namespace Engine::Testing
