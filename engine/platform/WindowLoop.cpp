/*
 * Runs frames until a limit, a quit request or the keep-going test ends them, and records their
 * timing. Each pass waits for the cap, takes events, runs the stop tests, measures dt, then draws
 * and swaps. Because the wait comes first, a frame works with input read after the sleep.
 */
#include "engine/platform/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Application.h"
#include "engine/platform/FpsOverlay.h"

namespace Engine {

std::int64_t WindowLoop::Run(const WindowLoopOptions& options, const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<FpsOverlay> overlay;
    _stats = {};
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double measured = 0;
    Clock::time_point next = start;
    while (options.maxFrames < 0 || _stats.frames < options.maxFrames) {
        if (_stats.frames > 0 && options.frameRateCap) WaitForCap(options.frameRateCap(), next);
        if (!_window.PumpEvents() || Application::QuitRequested()) {
            _stats.quitRequested = true;
            break;
        }
        if (keepGoing && !keepGoing()) break;
        if (options.beforeFrame) options.beforeFrame();
        const bool overlayWanted = options.fpsOverlay || (options.fpsOverlayWanted && options.fpsOverlayWanted());
        if (overlayWanted && !overlay) overlay = std::make_unique<FpsOverlay>();
        if (!overlayWanted && overlay) overlay.reset();
        const Clock::time_point now = Clock::now();
        float dt = FirstFrameSeconds;
        if (_stats.frames > 0) {
            // Measured from start to start, so it includes the previous frame's swap and this
            // frame's cap wait.
            dt = std::chrono::duration<float>(now - last).count();
            measured += dt;
            _stats.worstFrameMs = std::max(_stats.worstFrameMs, 1000.0 * dt);
            if (overlay) overlay->AddFrame(dt);
        }
        last = now;
        _runtime.Frame(dt);
        _window.Swap();
        if (_stats.frames == 0) _stats.firstFrameShown = Clock::now();
        ++_stats.frames;
    }
    _stats.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The first frame has no measured interval, so N frames give N - 1: three frames 16 and 20 ms
    // apart average 18.
    if (_stats.frames > 1) _stats.meanFrameMs = 1000.0 * measured / static_cast<double>(_stats.frames - 1);
    return _stats.frames;
}

// Frames start on a grid of 1/cap seconds; a frame that ran late starts the grid over from now instead of
// rushing the next ones to catch up.
void WindowLoop::WaitForCap(int cap, std::chrono::steady_clock::time_point& next) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    if (cap <= 0) {
        // Keeps the grid at the present, so a cap switched on later does not count from an old
        // start.
        next = now;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
    next += period;
    // At a cap of 50 the period is 20 ms: with a start planned for 60 ms but the clock at 65, this
    // frame starts at once and the next is planned for 85.
    if (next < now) {
        next = now;
        return;
    }
    std::this_thread::sleep_until(next);
}

}  // namespace Engine
