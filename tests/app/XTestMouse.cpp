/*
 * Sends pointer, button, key and focus requests to the X server over a connection of its own,
 * separate from SDL's. The constructor finds the window and opens that connection; ready() must be
 * true before any input method is called, since they use both unchecked. Each input method ends in
 * XSync, so the server has processed the request before it returns.
 */
#include "tests/app/XTestMouse.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace Quellfort::Testing {

struct XTestMouse::State {
    Display* display = nullptr;
    ::Window window = 0;
    bool ready = false;
};

XTestMouse::XTestMouse(SDL_Window* window) : _state(std::make_unique<State>()) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it is set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) _state->window = info.info.x11.window;
    _state->display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // The null check comes first, so the extension query never runs without a connection.
    _state->ready = _state->display && _state->window &&
                    XTestQueryExtension(_state->display, &event, &error, &major, &minor);
}

XTestMouse::~XTestMouse() {
    if (_state->display) XCloseDisplay(_state->display);
}

bool XTestMouse::ready() const { return _state->ready; }

void XTestMouse::MoveTo(int x, int y) {
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // XTest moves in root coordinates: with the window's origin at (100, 50), point (10, 20)
    // becomes (110, 70).
    XTranslateCoordinates(_state->display, _state->window, DefaultRootWindow(_state->display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(_state->display, -1, rootX, rootY, CurrentTime);
    XSync(_state->display, False);
}

void XTestMouse::Button(bool down) {
    XTestFakeButtonEvent(_state->display, 1, down ? True : False, CurrentTime);
    XSync(_state->display, False);
}

void XTestMouse::Key(const char* name, bool down) {
    const KeyCode code = XKeysymToKeycode(_state->display, XStringToKeysym(name));
    XTestFakeKeyEvent(_state->display, code, down ? True : False, CurrentTime);
    XSync(_state->display, False);
}

void XTestMouse::Focus(bool onWindow) {
    XSetInputFocus(_state->display, onWindow ? _state->window : DefaultRootWindow(_state->display), RevertToNone,
                   CurrentTime);
    XSync(_state->display, False);
}

}  // namespace Quellfort::Testing
