/*
 * Steps the runtime by one fixed time per frame until the limit, a quit request or the caller's
 * test ends it.
 */
#include "engine/platform/HeadlessLoop.h"

#include "engine/core/Application.h"

namespace Engine {

std::int64_t HeadlessLoop::Run(const HeadlessLoopOptions& options, const std::function<bool()>& keepGoing) {
    std::int64_t frames = 0;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        if (Application::QuitRequested()) break;
        if (keepGoing && !keepGoing()) break;
        _runtime.Frame(options.frameTime);
        ++frames;
    }
    return frames;
}

}  // namespace Engine
