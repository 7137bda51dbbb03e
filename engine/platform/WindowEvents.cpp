/*
 * Feeds SDL events to the input service. Handle picks a handler by event type; the handler
 * translates codes and coordinates and makes the matching input call. Positions depend on the
 * sizes last given to SetSizes, so until that is called they scale against the 1x1 defaults. Some
 * state outlives an event so that a release can be matched to its press: _mouseDown and
 * _leftButtonIsKey for the mouse, _fingers for touches. _controllers holds the pads opened here,
 * which stay open until they are unplugged or this object is destroyed.
 */
#include "engine/platform/WindowEvents.h"

#include <algorithm>
#include <set>

#include "engine/input/Pointer.h"
#include "engine/platform/sdl/SdlLibrary.h"

namespace Engine {

std::optional<Key> KeyFromSdl(SDL_Keycode code) {
    // The three range tests rely on Key listing its digits, letters and F-keys in the same
    // unbroken order as SDL. SDLK_3 is 3 past SDLK_0, so it becomes the value 3 past Key::Digit0;
    // an entry inserted in the middle of such a run would shift the keys after it.
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

std::optional<GamepadButton> GamepadButtonFromSdl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return std::nullopt;
    }
}

std::optional<GamepadAxis> GamepadAxisFromSdl(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return std::nullopt;
    }
}

WindowEvents::~WindowEvents() {
    // With no controller open the loop never calls Sdl(), which throws when the library is not
    // loaded.
    for (auto& [id, controller] : _controllers) Sdl().GameControllerClose(controller);
}

void WindowEvents::SetMouseLook(bool on) {
    // Setting the mode it already has does nothing, so a pointer press is closed only on the
    // change into mouse-look.
    if (on == _mouseLook) return;
    _mouseLook = on;
    // The pointer's press would otherwise stay open on whatever it was over.
    if (on && _mouseDown) {
        // The release goes to the pointer's last known position, as there is no event here to take
        // one from. With no known position only the flag is cleared.
        if (auto p = _input.LastPointerPosition(MousePointerId)) _input.PointerUp(MousePointerId, *p);
        // The real button release still arrives later. _leftButtonIsKey is false for a press that
        // began as a pointer, so that release takes the pointer path, finds _mouseDown false and
        // is dropped.
        _mouseDown = false;
    }
}

void WindowEvents::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // Sizes are kept at 1 or more because the window's are divisors in the point and motion
    // scaling; a reported 0 would divide by zero.
    _windowWidth = std::max(1, windowWidth);
    _windowHeight = std::max(1, windowHeight);
    _drawableWidth = std::max(1, drawableWidth);
    _drawableHeight = std::max(1, drawableHeight);
    _input.SetScreenSize(_drawableWidth, _drawableHeight);
}

Vector2 WindowEvents::ScreenPointOfWindowPoint(float x, float y) const {
    // Window points are scaled to drawable pixels before the change of origin, which therefore
    // uses the drawable's height. In an 800x600 window with a 1600x1200 drawable, (100, 50) is
    // scaled to (200, 100).
    const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth);
    const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight);
    return ScreenPointFromTopLeft({x * sx, y * sy}, static_cast<float>(_drawableHeight));
}

Vector2 WindowEvents::ScreenPointOfTouch(float x, float y) const {
    // Touch positions are fractions of the window, so the window's size in points plays no part: x
    // = 0.25 on a 1600-pixel-wide drawable is 400.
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
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: HandleControllerDevice(event.cdevice); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: HandleControllerButton(event.cbutton); break;
        case SDL_CONTROLLERAXISMOTION: HandleControllerAxis(event.caxis); break;
        default: break;
    }
    // Events without a case above also return true, so the caller's loop carries on past them.
    return true;
}

// The left button is the mouse pointer; mouse events SDL makes up from touches are dropped, since the fingers
// arrive as themselves.
void WindowEvents::HandleMouseButton(const SDL_MouseButtonEvent& e) {
    // The touch test has to come first: MouseButtonAsKey sends key events itself, and in
    // mouse-look a made-up left press would count as Key::MouseLeft. True from it means the event
    // is used up.
    if (e.which == SDL_TOUCH_MOUSEID || MouseButtonAsKey(e)) return;
    const Vector2 p = ScreenPointOfWindowPoint(static_cast<float>(e.x), static_cast<float>(e.y));
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        _input.PointerDown(MousePointerId, p);
        _mouseDown = true;
    } else if (_mouseDown) {
        // Reached only while a pointer press is open, so a release that follows a focus loss or a
        // switch to mouse-look does not end the press twice.
        _input.PointerUp(MousePointerId, p);
        _mouseDown = false;
    }
}

// The right and middle buttons are always keys; the left one is a key only in mouse-look, where the cursor is
// captured and a pointer would press whatever lies under its hidden position.
bool WindowEvents::MouseButtonAsKey(const SDL_MouseButtonEvent& e) {
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    std::optional<Key> key;
    if (e.button == SDL_BUTTON_RIGHT) key = Key::MouseRight;
    if (e.button == SDL_BUTTON_MIDDLE) key = Key::MouseMiddle;
    // A press is judged by the current mode, a release by how its press was sent. Pressed in
    // mouse-look and let go after it ended, the button still sends KeyUp, so Key::MouseLeft does
    // not stay held.
    if (e.button == SDL_BUTTON_LEFT) {
        // A press that began as a key ends as one, even when mouse-look ended while it was held.
        if (down ? !_mouseLook : !_leftButtonIsKey) return false;
        _leftButtonIsKey = down;
        key = Key::MouseLeft;
    }
    // Returning true keeps the side buttons off the pointer path, which would treat them as the
    // left button.
    if (!key) return true;  // other buttons are not read
    if (down)
        _input.KeyDown(*key);
    else
        _input.KeyUp(*key);
    return true;
}

void WindowEvents::HandleMouseMotion(const SDL_MouseMotionEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    if (_mouseLook) {
        const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth);
        const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight);
        // A movement has no origin, so it is only scaled and its y sign turned. With twice as many
        // pixels as points, a motion of (3, 4) becomes (6, -8).
        _input.MouseLookMoved({static_cast<float>(e.xrel) * sx, -static_cast<float>(e.yrel) * sy});
        return;
    }
    _input.PointerMove(MousePointerId, ScreenPointOfWindowPoint(static_cast<float>(e.x), static_cast<float>(e.y)));
}

int WindowEvents::PointerIdOfFinger(SDL_TouchID touch, SDL_FingerID finger, bool allocate) {
    // Both ids make up the key, since a finger id alone does not tell two touch devices apart.
    const auto key = std::make_pair(touch, finger);
    if (auto it = _fingers.find(key); it != _fingers.end()) return it->second;
    if (!allocate) return -1;
    std::set<int> used;
    for (const auto& [unused, id] : _fingers) used.insert(id);
    // Takes the lowest free id, so ids stay small and are reused. With fingers 0, 1 and 2 down,
    // lifting 1 gives the next finger 1 again.
    int id = 0;
    while (used.count(id)) ++id;
    _fingers.emplace(key, id);
    return id;
}

void WindowEvents::HandleFinger(const SDL_TouchFingerEvent& e) {
    const Vector2 p = ScreenPointOfTouch(e.x, e.y);
    const int id = PointerIdOfFinger(e.touchId, e.fingerId, e.type == SDL_FINGERDOWN);
    // Focus loss empties _fingers as well, so a finger kept on the screen through it is ignored
    // until it lifts and touches again.
    if (id < 0) return;  // a finger that went down before the window saw it
    if (e.type == SDL_FINGERDOWN) {
        _input.PointerDown(id, p);
    } else if (e.type == SDL_FINGERMOTION) {
        _input.PointerMove(id, p);
    } else {
        _input.PointerUp(id, p);
        // The entry goes once the pointer is up, which frees its id for another finger.
        _fingers.erase({e.touchId, e.fingerId});
    }
}

void WindowEvents::HandleKey(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;  // a held key stays held; repeats are not presses
    // Reads the layout's key code, not the physical position, so letters follow the player's
    // keyboard layout.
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
            // The callback is optional. The event carries the size in points only, so the
            // drawable's size has to be read from the window.
            if (onSizeChanged) onSizeChanged();
            break;
        default: break;
    }
}

// A controller plugged in is opened (and so reports its buttons); one pulled out is closed. Both reach the input
// service, which lets go of everything the last pad held.
void WindowEvents::HandleControllerDevice(const SDL_ControllerDeviceEvent& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        SDL_GameController* controller = Sdl().GameControllerOpen(e.which);  // `which` is the device index here
        if (!controller) return;
        // Later events name the pad by its instance id, while device indices can shift as pads
        // come and go, so the map is keyed by the instance id.
        const SDL_JoystickID id = Sdl().JoystickInstanceID(Sdl().GameControllerGetJoystick(controller));
        if (_controllers.count(id)) {
            Sdl().GameControllerClose(controller);  // opened twice: SDL counts references
            return;
        }
        _controllers.emplace(id, controller);
        _input.GamepadConnected(id);
        return;
    }
    auto found = _controllers.find(e.which);  // the instance id here
    // A pad that failed to open has no entry, so its removal is not reported to the input service.
    if (found == _controllers.end()) return;
    Sdl().GameControllerClose(found->second);
    _controllers.erase(found);
    _input.GamepadDisconnected(e.which);
}

void WindowEvents::HandleControllerButton(const SDL_ControllerButtonEvent& e) {
    // The pad's id is not passed on with buttons or axes, so input from several open controllers
    // merges into one gamepad.
    const std::optional<GamepadButton> button = GamepadButtonFromSdl(e.button);
    if (!button) return;
    if (e.type == SDL_CONTROLLERBUTTONDOWN)
        _input.GamepadButtonDown(*button);
    else
        _input.GamepadButtonUp(*button);
}

// SDL's axes run -32768..32767 with y down; the engine's sticks run -1..1 with y up, triggers 0..1.
void WindowEvents::HandleControllerAxis(const SDL_ControllerAxisEvent& e) {
    const std::optional<GamepadAxis> axis = GamepadAxisFromSdl(e.axis);
    if (!axis) return;
    // -32768 / 32767 falls just below -1, hence the clamp. It comes before the sign change, so a
    // stick pushed fully up gives exactly 1.
    float value = std::max(-1.0f, static_cast<float>(e.value) / 32767.0f);
    if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) value = -value;
    _input.GamepadAxisMoved(*axis, value);
}

}  // namespace Engine
