#include "engine/platform/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/core/Application.h"
#include "engine/platform/FpsOverlay.h"

namespace Engine {

std::int64_t WindowLoop::Run(const WindowLoopOptions& options, const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<FpsOverlay> overlay;
    if (options.fpsOverlay) overlay = std::make_unique<FpsOverlay>();
    _stats = {};
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double measured = 0;
    while (options.maxFrames < 0 || _stats.frames < options.maxFrames) {
        if (!_window.PumpEvents() || Application::QuitRequested()) {
            _stats.quitRequested = true;
            break;
        }
        if (keepGoing && !keepGoing()) break;
        const Clock::time_point now = Clock::now();
        float dt = FirstFrameSeconds;
        if (_stats.frames > 0) {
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
    if (_stats.frames > 1) _stats.meanFrameMs = 1000.0 * measured / static_cast<double>(_stats.frames - 1);
    return _stats.frames;
}

}  // namespace Engine
