#include "engine/platform/HeadlessLoop.h"

namespace Engine {

std::int64_t HeadlessLoop::Run(const HeadlessLoopOptions& options, const std::function<bool()>& keepGoing) {
    std::int64_t frames = 0;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        if (keepGoing && !keepGoing()) break;
        _runtime.Frame(options.frameTime);
        ++frames;
    }
    return frames;
}

}  // namespace Engine
