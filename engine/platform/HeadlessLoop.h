#pragma once
// The headless app loop: frames of a fixed length on a virtual clock, so runs repeat exactly whatever the
// machine's speed.
#include <cstdint>
#include <functional>

#include "engine/core/Runtime.h"

namespace Engine {

struct HeadlessLoopOptions {
    float frameTime = 1.0f / 60.0f;
    std::int64_t maxFrames = -1;  // -1: until the keep-going test says stop
};

class HeadlessLoop {
public:
    explicit HeadlessLoop(Runtime& runtime) : _runtime(runtime) {}

    // Runs frames until maxFrames are done or `keepGoing` (tested before each frame) returns false.
    // Returns the number of frames run.
    std::int64_t Run(const HeadlessLoopOptions& options, const std::function<bool()>& keepGoing = {});

private:
    Runtime& _runtime;
};

}  // namespace Engine
