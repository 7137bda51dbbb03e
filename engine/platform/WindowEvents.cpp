#include "engine/platform/WindowEvents.h"

#include <algorithm>
#include <set>

#include "engine/input/Pointer.h"

namespace Engine {

std::optional<Key> KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_TAB: return Key::Tab;
        case SDLK_q: return Key::Q;
        case SDLK_e: return Key::E;
        case SDLK_r: return Key::R;
        case SDLK_t: return Key::T;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        default: return std::nullopt;
    }
}

void WindowEvents::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    _windowWidth = std::max(1, windowWidth);
    _windowHeight = std::max(1, windowHeight);
    _drawableWidth = std::max(1, drawableWidth);
    _drawableHeight = std::max(1, drawableHeight);
    _input.SetScreenSize(_drawableWidth, _drawableHeight);
}

Vector2 WindowEvents::ScreenPointOfWindowPoint(float x, float y) const {
    const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth);
    const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight);
    return ScreenPointFromTopLeft({x * sx, y * sy}, static_cast<float>(_drawableHeight));
}

Vector2 WindowEvents::ScreenPointOfTouch(float x, float y) const {
    return ScreenPointFromTopLeft({x * static_cast<float>(_drawableWidth), y * static_cast<float>(_drawableHeight)},
                                  static_cast<float>(_drawableHeight));
}

bool WindowEvents::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: HandleMouseButton(event.button); break;
        case SDL_MOUSEMOTION: HandleMouseMotion(event.motion); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleFinger(event.tfinger); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: HandleKey(event.key); break;
        case SDL_WINDOWEVENT: HandleWindow(event.window); break;
        default: break;
    }
    return true;
}

// The left button is the mouse pointer; mouse events SDL makes up from touches are dropped, since the fingers
// arrive as themselves.
void WindowEvents::HandleMouseButton(const SDL_MouseButtonEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
    const Vector2 p = ScreenPointOfWindowPoint(static_cast<float>(e.x), static_cast<float>(e.y));
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        _input.PointerDown(MousePointerId, p);
        _mouseDown = true;
    } else if (_mouseDown) {
        _input.PointerUp(MousePointerId, p);
        _mouseDown = false;
    }
}

void WindowEvents::HandleMouseMotion(const SDL_MouseMotionEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    _input.PointerMove(MousePointerId, ScreenPointOfWindowPoint(static_cast<float>(e.x), static_cast<float>(e.y)));
}

int WindowEvents::PointerIdOfFinger(SDL_TouchID touch, SDL_FingerID finger, bool allocate) {
    const auto key = std::make_pair(touch, finger);
    if (auto it = _fingers.find(key); it != _fingers.end()) return it->second;
    if (!allocate) return -1;
    std::set<int> used;
    for (const auto& [unused, id] : _fingers) used.insert(id);
    int id = 0;
    while (used.count(id)) ++id;
    _fingers.emplace(key, id);
    return id;
}

void WindowEvents::HandleFinger(const SDL_TouchFingerEvent& e) {
    const Vector2 p = ScreenPointOfTouch(e.x, e.y);
    const int id = PointerIdOfFinger(e.touchId, e.fingerId, e.type == SDL_FINGERDOWN);
    if (id < 0) return;  // a finger that went down before the window saw it
    if (e.type == SDL_FINGERDOWN) {
        _input.PointerDown(id, p);
    } else if (e.type == SDL_FINGERMOTION) {
        _input.PointerMove(id, p);
    } else {
        _input.PointerUp(id, p);
        _fingers.erase({e.touchId, e.fingerId});
    }
}

void WindowEvents::HandleKey(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;  // a held key stays held; repeats are not presses
    const std::optional<Key> key = KeyFromSdl(e.keysym.sym);
    if (!key) return;
    if (e.type == SDL_KEYDOWN)
        _input.KeyDown(*key);
    else
        _input.KeyUp(*key);
}

void WindowEvents::HandleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The input service cancels every pointer and releases every key; the mouse starts over.
            _input.FocusLost();
            _mouseDown = false;
            _fingers.clear();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: _input.FocusGained(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (onSizeChanged) onSizeChanged();
            break;
        default: break;
    }
}

}  // namespace Engine
