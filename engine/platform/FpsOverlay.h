#pragma once
// The frame-rate overlay of window runs: the mean frame time and frames per second over the last quarter
// second, in the top-left corner on a small screen canvas above every other canvas. It survives scene loads.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"

namespace Engine {

// Frame times gathered into one figure every `interval` seconds of real time.
class FrameTimeCounter {
public:
    explicit FrameTimeCounter(double interval = 0.25) : _interval(interval) {}
    // Adds one frame; true when a new figure is ready.
    bool Add(double frameSeconds);
    double meanMilliseconds() const { return _meanMs; }
    double framesPerSecond() const { return _meanMs > 0 ? 1000.0 / _meanMs : 0; }
    double worstMilliseconds() const { return _worstMs; }
    // "16.7 ms  60 fps (worst 18.2 ms)"
    std::string Text() const;

private:
    double _interval;
    double _sum = 0;
    double _worst = 0;
    int _count = 0;
    double _meanMs = 0;
    double _worstMs = 0;
};

class FpsOverlay {
public:
    static constexpr int SortingOrder = 32000;  // above the HUD, dialogs and the top UI layer

    // Creates the overlay's canvas in the runtime's persistent scene.
    FpsOverlay();
    ~FpsOverlay();
    FpsOverlay(const FpsOverlay&) = delete;
    FpsOverlay& operator=(const FpsOverlay&) = delete;

    void AddFrame(double frameSeconds);
    std::string text() const;

private:
    FrameTimeCounter _counter;
    Weak<GameObject> _root;
    Weak<GameObject> _label;
};

}  // namespace Engine
