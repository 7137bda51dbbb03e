#pragma once
// SDL events to the engine's input: the mouse as the mouse pointer, each finger as a pointer of its own, keys as
// Engine::Key, game controllers as the gamepad (opened when plugged in, closed when pulled out), window focus and
// resizes. In mouse-look mode the mouse's motion is relative (MouseLookMoved) and its buttons are the keys
// MouseLeft/MouseRight/MouseMiddle instead of a pointer. Positions become drawable pixels with the origin at the bottom-left
// (SDL reports window points from the top-left; on a high-DPI screen the drawable has more pixels than the
// window has points, and the engine works in drawable pixels).
//
//   WindowEvents events(input);
//   events.SetSizes(windowW, windowH, drawableW, drawableH);
//   while (SDL_PollEvent(&e)) events.Handle(e);   // false: the window asked to close
#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <utility>

#include "engine/input/InputService.h"
#include "engine/input/Key.h"

namespace Engine {

// The engine key of an SDL key code; none for keys the game does not read. Esc and the phone's back key are
// both the back key.
std::optional<Key> KeyFromSdl(SDL_Keycode code);
// The engine's gamepad button and axis of SDL's game-controller ones; none for those the game does not read.
std::optional<GamepadButton> GamepadButtonFromSdl(int button);
std::optional<GamepadAxis> GamepadAxisFromSdl(int axis);

class WindowEvents {
public:
    explicit WindowEvents(InputService& input) : _input(input) {}
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // Mouse-look: relative motion, buttons as keys. The window switches SDL's relative mouse mode with it.
    void SetMouseLook(bool on);
    bool mouseLook() const { return _mouseLook; }

    // The window's size in points and its drawable's in pixels; sets the input's screen size to the drawable.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }

    // Called when the window's size changes, to read the new sizes back from the window (SetSizes).
    std::function<void()> onSizeChanged;

    // Applies one event. Returns false for a request to quit (the window closed, SIGINT or SIGTERM).
    bool Handle(const SDL_Event& event);

    // A window point (top-left origin, y down) as a screen point in drawable pixels (bottom-left origin, y up).
    Vector2 ScreenPointOfWindowPoint(float x, float y) const;
    // A finger's normalised window position ([0, 1] from the top-left) as a screen point.
    Vector2 ScreenPointOfTouch(float x, float y) const;

private:
    void HandleMouseButton(const SDL_MouseButtonEvent& e);
    void HandleMouseMotion(const SDL_MouseMotionEvent& e);
    void HandleFinger(const SDL_TouchFingerEvent& e);
    void HandleKey(const SDL_KeyboardEvent& e);
    void HandleWindow(const SDL_WindowEvent& e);
    void HandleControllerDevice(const SDL_ControllerDeviceEvent& e);
    void HandleControllerButton(const SDL_ControllerButtonEvent& e);
    void HandleControllerAxis(const SDL_ControllerAxisEvent& e);
    bool MouseButtonAsKey(const SDL_MouseButtonEvent& e);
    int PointerIdOfFinger(SDL_TouchID touch, SDL_FingerID finger, bool allocate);

    InputService& _input;
    int _windowWidth = 1;
    int _windowHeight = 1;
    int _drawableWidth = 1;
    int _drawableHeight = 1;
    bool _mouseDown = false;
    bool _mouseLook = false;
    bool _leftButtonIsKey = false;
    std::map<SDL_JoystickID, SDL_GameController*> _controllers;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> _fingers;  // to pointer ids 0 and up
};

}  // namespace Engine
