#include "engine/platform/Window.h"


#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/WindowEvents.h"
#include "engine/platform/sdl/SdlLibrary.h"

namespace Engine {

namespace {

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The context attributes of one API; set before the window is made, since the window's pixel format follows them.
void SetContextAttributes(GlApi api) {
    Sdl().GL_ResetAttributes();
    const bool es = api == GlApi::Es30;
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    if (!es) Sdl().GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Sdl().GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

const char* ApiName(GlApi api) { return api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core"; }

// The driver's strings through glGetString, fetched by name: only engine/render/gl includes GL headers.
std::string GlString(unsigned int name) {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(Sdl().GL_GetProcAddress("glGetString"));
    const unsigned char* text = get ? get(name) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}
constexpr unsigned int GlRendererName = 0x1F01;  // GL_RENDERER
constexpr unsigned int GlVersionName = 0x1F02;   // GL_VERSION

// The video system starts with the first window and stays up until the process ends: taking it down unloads the
// GL driver, and a driver loaded again for every window is slow (and leaves the memory it never freed without an
// owner, which the leak sanitizer then reports).
bool StartVideoOnce(std::string& error) {
    static bool started = false;
    if (started) return true;
    if (Sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + Sdl().GetError();
        return false;
    }
    // A reference of our own to the GL library keeps it (and the driver it loads) in place between windows.
    if (Sdl().GL_LoadLibrary(nullptr) != 0) {
        error = std::string("cannot load the GL library: ") + Sdl().GetError();
        Sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Game controllers are welcome but not needed: a system without them still gets its window.
    if (Sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("no game controllers: ") + Sdl().GetError());
    started = true;
    return true;
}

}  // namespace

bool Window::HasDisplay() {
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

void Window::UseOffscreenVideoWithoutDisplay() {
    if (!HasDisplay() && LoadSdl()) Sdl().SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    std::string why;
    if (!LoadSdl(&why)) {
        error = "cannot load SDL2: " + why;
        return nullptr;
    }
    // Fingers arrive as fingers and the mouse as the mouse: no made-up mouse events from touches or back.
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!StartVideoOnce(error)) return nullptr;
    std::unique_ptr<Window> window(new Window());
    std::vector<GlApi> apis;
    if (options.api != GlApi::Es30) apis.push_back(GlApi::Core33);
    if (options.api != GlApi::Core33) apis.push_back(GlApi::Es30);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string failures;
    for (GlApi api : apis) {
        SetContextAttributes(api);
        window->_window = Sdl().CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           options.width, options.height, flags);
        if (!window->_window) {
            failures += std::string(failures.empty() ? "" : "; ") + ApiName(api) + " window: " + Sdl().GetError();
            continue;
        }
        std::string why;
        if (window->CreateContext(api, why)) break;
        failures += std::string(failures.empty() ? "" : "; ") + why;
        Sdl().DestroyWindow(window->_window);
        window->_window = nullptr;
    }
    if (!window->_context) {
        error = "cannot make a GL context (" + failures + ")";
        return nullptr;
    }
    Sdl().SetWindowMinimumSize(window->_window, std::min(options.minimumWidth, options.width),
                             std::min(options.minimumHeight, options.height));
    window->_info.videoDriver = Sdl().GetCurrentVideoDriver() ? Sdl().GetCurrentVideoDriver() : "";
    window->_info.vsync = options.vsync && Sdl().GL_SetSwapInterval(1) == 0;
    if (!options.vsync) Sdl().GL_SetSwapInterval(0);
    window->ReadContextInfo();
    if (window->_info.videoDriver == "offscreen")
        window->_finishAfterSwap = reinterpret_cast<void (*)()>(Sdl().GL_GetProcAddress("glFinish"));
    window->RefreshSizes();
    return window;
}

bool Window::CreateContext(GlApi api, std::string& error) {
    SDL_GLContext context = Sdl().GL_CreateContext(_window);
    if (!context) {
        error = std::string(ApiName(api)) + ": " + Sdl().GetError();
        return false;
    }
    _context = context;
    _info.es = api == GlApi::Es30;
    return true;
}

void Window::ReadContextInfo() {
    Sdl().GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &_info.glMajor);
    Sdl().GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &_info.glMinor);
    _info.glVersion = GlString(GlVersionName);
    _info.glRenderer = GlString(GlRendererName);
}

Window::~Window() {
    _events.reset();
    if (_context) Sdl().GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) Sdl().DestroyWindow(_window);
}

std::string Window::Describe() const {
    return "window " + std::to_string(_windowWidth) + "x" + std::to_string(_windowHeight) + " (drawable " +
           std::to_string(_drawableWidth) + "x" + std::to_string(_drawableHeight) + "), video " + _info.videoDriver +
           ", " + _info.glVersion + " on " + _info.glRenderer + (_info.vsync ? ", vsync" : ", no vsync");
}

void Window::RefreshSizes() {
    const int oldWidth = _drawableWidth, oldHeight = _drawableHeight;
    Sdl().GetWindowSize(_window, &_windowWidth, &_windowHeight);
    Sdl().GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    if (_drawableWidth <= 0 || _drawableHeight <= 0) {  // drivers without a drawable size report the window's
        _drawableWidth = _windowWidth;
        _drawableHeight = _windowHeight;
    }
    Screen::SetSize(_drawableWidth, _drawableHeight);
    if (_events) _events->SetSizes(_windowWidth, _windowHeight, _drawableWidth, _drawableHeight);
    if ((oldWidth != _drawableWidth || oldHeight != _drawableHeight) && onDrawableResize)
        onDrawableResize(_drawableWidth, _drawableHeight);
}

void Window::Attach(InputService& input) {
    _input = &input;
    _events = std::make_unique<WindowEvents>(input);
    _events->onSizeChanged = [this] { RefreshSizes(); };
    _events->SetSizes(_windowWidth, _windowHeight, _drawableWidth, _drawableHeight);
}

void Window::FollowMouseLook() {
    if (!_events || !_input) return;
    const bool wanted = _input->wantsMouseLook();
    if (wanted == _events->mouseLook()) return;
    if (wanted && Sdl().SetRelativeMouseMode(SDL_TRUE) != 0) {
        Log::Warning(std::string("mouse-look is not available: ") + Sdl().GetError());
        _input->SetMouseLook(false);
        return;
    }
    if (!wanted) Sdl().SetRelativeMouseMode(SDL_FALSE);
    _events->SetMouseLook(wanted);
}

void Window::Detach() {
    if (mouseLook()) Sdl().SetRelativeMouseMode(SDL_FALSE);
    _events.reset();
    _input = nullptr;
}

bool Window::mouseLook() const { return _events && _events->mouseLook(); }

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == this->fullscreen()) return;
    if (Sdl().SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("cannot change to ") + (fullscreen ? "fullscreen: " : "a window: ") + Sdl().GetError());
}

bool Window::fullscreen() const { return (Sdl().GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::PumpEvents() {
    FollowMouseLook();
    SDL_Event event;
    while (Sdl().PollEvent(&event)) {
        if (_events) {
            if (!_events->Handle(event)) _quit = true;
        } else if (event.type == SDL_QUIT) {
            _quit = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            RefreshSizes();
        }
    }
    return !_quit;
}

void Window::Swap() {
    Sdl().GL_SwapWindow(_window);
    // An off-screen surface has no buffers to swap, so nothing ever waits for the frame: without a finish the
    // driver queues frame after frame and keeps every buffer they used (about half a megabyte a frame).
    if (_finishAfterSwap) _finishAfterSwap();
}

void Window::RequestSize(int width, int height) { Sdl().SetWindowSize(_window, width, height); }

}  // namespace Engine
