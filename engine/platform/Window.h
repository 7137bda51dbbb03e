#pragma once
// The desktop window: SDL2 video, a resizable window with an OpenGL context (3.3 core, or OpenGL ES 3.0 as the
// fallback or on request), vsync where the driver has it, high-DPI drawables, and the event pump that feeds the
// input service. The context is current on the creating thread once Open returns; the GL device is made after.
//
//   std::string error;
//   auto window = Engine::Window::Open({}, error);            // nullptr and a message when it cannot
//   window->Attach(runtime.GetService<InputService>());       // pointers, keys, focus, screen size
//   window->onDrawableResize = [&](int w, int h) { render.SetFramebufferSize(w, h); };
//   while (window->PumpEvents()) { runtime.Frame(dt); window->Swap(); }
//
// Closing the window, SIGINT and SIGTERM all arrive as a quit request (SDL turns the signals into one), so the
// loop finishes its frame and leaves; nothing is cut off in the middle of a frame.
// Without a display, the "offscreen" video driver renders through EGL into an off-screen surface: screenshots
// need no X server (UseOffscreenVideoWithoutDisplay).
#include <functional>
#include <memory>
#include <string>

#include "engine/input/InputService.h"

struct SDL_Window;

namespace Engine {

class WindowEvents;

enum class GlApi {
    Auto,    // OpenGL 3.3 core, else OpenGL ES 3.0
    Core33,  // OpenGL 3.3 core only
    Es30,    // OpenGL ES 3.0 only
};

struct WindowOptions {
    std::string title = "Quellfort";
    int width = 1280;  // window points
    int height = 720;
    int minimumWidth = 640;  // a person cannot shrink it below this (the HUD is laid out for landscape screens)
    int minimumHeight = 360;
    bool fullscreen = false;  // the desktop's resolution
    bool hidden = false;      // never shown (screenshots)
    GlApi api = GlApi::Auto;
    bool vsync = true;
};

// What the window got from the system.
struct WindowInfo {
    std::string videoDriver;  // "x11", "wayland", "offscreen", ...
    bool es = false;          // an OpenGL ES context
    int glMajor = 0;
    int glMinor = 0;
    std::string glVersion;   // the driver's version string
    std::string glRenderer;  // e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    bool vsync = false;      // swap interval 1 accepted (never under Xvfb)
};

class Window {
public:
    // Opens the window with its context current; nullptr and `error` when the video system, the window or every
    // allowed context cannot be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when a window system is there to show a window (X11 or Wayland, or a video driver chosen by hand).
    static bool HasDisplay();
    // Chooses SDL's offscreen driver (EGL into an off-screen surface) when there is no display and no driver
    // was chosen by hand, so a hidden window works with no X server.
    static void UseOffscreenVideoWithoutDisplay();

    // Events go to this input service from now on; its screen size becomes the drawable's.
    void Attach(InputService& input);
    // Events go nowhere from now on (the input service is about to go); mouse-look ends.
    void Detach();
    // Called with the drawable size in pixels on every change (resize, fullscreen, moving to another screen).
    std::function<void(int width, int height)> onDrawableResize;

    // Applies every waiting event. False once a quit was requested (the window closed, SIGINT, SIGTERM).
    bool PumpEvents();
    bool quitRequested() const { return _quit; }
    void Swap();

    // Asks for a new window size in points (the resize arrives as an event, like a person's).
    void RequestSize(int width, int height);
    // Fullscreen at the desktop's resolution, or back to a window; the size change arrives as an event.
    void SetFullscreen(bool fullscreen);
    bool fullscreen() const;
    // Mouse-look follows the attached input's wantsMouseLook() at every PumpEvents: the cursor is captured and
    // hidden, and the mouse reports relative motion.
    bool mouseLook() const;

    int windowWidth() const { return _windowWidth; }
    int windowHeight() const { return _windowHeight; }
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }
    const WindowInfo& info() const { return _info; }
    std::string Describe() const;  // one line for the log
    SDL_Window* sdlWindow() const { return _window; }

private:
    Window() = default;
    bool CreateContext(GlApi api, std::string& error);
    void ReadContextInfo();
    void RefreshSizes();
    void FollowMouseLook();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    WindowInfo _info;
    int _windowWidth = 0;
    int _windowHeight = 0;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    bool _quit = false;
    void (*_finishAfterSwap)() = nullptr;  // glFinish, for off-screen surfaces
    std::unique_ptr<WindowEvents> _events;
    InputService* _input = nullptr;
};

}  // namespace Engine
