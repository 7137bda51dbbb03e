#pragma once
// An OpenGL context for visual tests: a hidden SDL window on the offscreen video driver (EGL, no X server) or
// whatever driver SDL_VIDEODRIVER names. One per test process, made once and kept current.
#include <string>

namespace Engine::Testing {

class GlContext {
public:
    enum class Profile { DesktopCore33, Es30 };

    // The process's context, created on first use at the given size (later calls reuse it). Null with the
    // reason in `error` when no context can be had.
    static GlContext* Get(int width, int height, std::string* error = nullptr);
    // The kind of context the first Get() creates (desktop 3.3 core unless a test program asks for ES 3.0).
    static void RequestProfile(Profile profile);

    int width() const { return _width; }
    // Whether the driver gave an OpenGL ES context.
    bool isEs() const { return _es; }
    int height() const { return _height; }

private:
    GlContext() = default;
    void* _window = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    bool _es = false;
};

}  // namespace Engine::Testing
