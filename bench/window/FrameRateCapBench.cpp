// The window loop's frame-rate cap: frames of an empty runtime in a hidden window (the offscreen driver when
// there is no display), capped at 30 and 60 frames per second. Reports the frames per second measured over the run
// and how far they are from the cap (the target: within 10 %); "uncapped" shows what the machine does without one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"

namespace {

std::unique_ptr<Engine::Window> OpenHiddenWindow() {
    Engine::Window::UseOffscreenVideoWithoutDisplay();
    Engine::WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    auto window = Engine::Window::Open(options, error);
    if (!window) std::fprintf(stderr, "no window: %s\n", error.c_str());
    return window;
}

void BM_FrameRateCap(benchmark::State& state) {
    const int cap = static_cast<int>(state.range(0));
    auto window = OpenHiddenWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    Engine::Runtime runtime;
    window->Attach(runtime.AddService<Engine::InputService>());
    const std::int64_t frames = cap > 0 ? 3 * cap : 600;  // three seconds under the cap
    double fps = 0;
    for (auto _ : state) {
        Engine::WindowLoop loop(runtime, *window);
        Engine::WindowLoopOptions options;
        options.maxFrames = frames;
        options.frameRateCap = [cap] { return cap; };
        loop.Run(options);
        const Engine::WindowLoopStats& stats = loop.stats();
        fps = stats.meanFrameMs > 0 ? 1000.0 / stats.meanFrameMs : 0;
        state.SetIterationTime(stats.seconds);
    }
    window->Detach();
    state.counters["fps"] = fps;
    if (cap > 0) state.counters["off_by_percent"] = 100.0 * std::abs(fps - cap) / cap;
}

}  // namespace

BENCHMARK(BM_FrameRateCap)->Arg(30)->Arg(60)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
