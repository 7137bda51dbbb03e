#pragma once
// The window's app loop: events, one runtime frame with the real time since the last frame (the runtime clamps
// long frames, so a stall does not throw the game forward), the buffer swap (which waits for vsync where the
// driver has it). Ends when the window asks to quit (closed, SIGINT, SIGTERM), when the game asks the application
// to quit (Engine::Application::RequestQuit, after the frame that asked), after maxFrames, or when the keep-going
// test says stop. A frame-rate cap spaces the frames' starts by 1/cap seconds.
//
//   Engine::WindowLoop loop(runtime, *window);
//   loop.Run({.maxFrames = 600, .fpsOverlay = true});
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"

namespace Engine {

struct WindowLoopOptions {
    std::int64_t maxFrames = -1;  // -1: until the window closes or the keep-going test says stop
    bool fpsOverlay = false;      // frame time and fps in the top-left corner
    // Asked before every frame: the overlay also shows while this says so (a player's option).
    std::function<bool()> fpsOverlayWanted = {};
    // The most frames per second (0: as many as the swap allows), asked before every frame so a change in the
    // options applies at once. The loop sleeps out the rest of each frame's share.
    std::function<int()> frameRateCap = {};
    // Called before every frame, after the events (the app applies changed options to the window here).
    std::function<void()> beforeFrame = {};
};

// Real frame times of one run, measured from the start of a frame to the start of the next.
struct WindowLoopStats {
    std::int64_t frames = 0;
    double seconds = 0;
    double meanFrameMs = 0;
    double worstFrameMs = 0;
    bool quitRequested = false;  // ended by the window closing, a signal or the game's quit request
    std::chrono::steady_clock::time_point firstFrameShown;  // when the first frame's buffers were swapped
};

class WindowLoop {
public:
    // The first frame's time, before there is a previous frame to measure from.
    static constexpr float FirstFrameSeconds = 1.0f / 60.0f;

    WindowLoop(Runtime& runtime, Window& window) : _runtime(runtime), _window(window) {}

    // Runs frames; `keepGoing` is tested before each (after the events are in). Returns the number of frames run.
    std::int64_t Run(const WindowLoopOptions& options, const std::function<bool()>& keepGoing = {});
    const WindowLoopStats& stats() const { return _stats; }

private:
    // Sleeps until the next frame may start under the cap; `next` is that frame's planned start.
    static void WaitForCap(int cap, std::chrono::steady_clock::time_point& next);

    Runtime& _runtime;
    Window& _window;
    WindowLoopStats _stats;
};

}  // namespace Engine
