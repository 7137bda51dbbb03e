#pragma once
// The frame's input: pointers (mouse and touches), keys, window focus and the virtual named buttons.
//
// The platform layer (or a test) injects events at any time; they are queued and applied in order at the start of
// the next frame (OnInput), so everything read during a frame is stable and "this frame" means exactly one frame.
// Screen points are pixels with the origin at the bottom-left and y up (see Pointer.h).
//
//   auto& input = runtime.AddService<InputService>();
//   input.BindKey(Key::Space, "Fire");
//   input.KeyDown(Key::Space);      // queued
//   runtime.Frame(dt);              // now GetKeyDown(Key::Space) and virtualInput().GetButtonDown("Fire")
#include <array>
#include <functional>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/input/Pointer.h"
#include "engine/input/VirtualInput.h"

namespace Engine {

class InputService : public RuntimeService {
public:
    // ---- injection (queued until the next frame) ----
    void PointerDown(int pointerId, Vector2 screenPosition);
    void PointerMove(int pointerId, Vector2 screenPosition);
    void PointerUp(int pointerId, Vector2 screenPosition);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Losing focus also releases every held key and cancels every pointer, so nothing stays stuck down.
    void FocusLost();
    void FocusGained();
    // Gamepads: a pad plugged in or out (ids of the platform), a button, an axis (sticks -1..1 with y up,
    // triggers 0..1). Buttons and axes of every connected pad count as one gamepad's.
    void GamepadConnected(int padId);
    void GamepadDisconnected(int padId);
    void GamepadButtonDown(GamepadButton button);
    void GamepadButtonUp(GamepadButton button);
    void GamepadAxisMoved(GamepadAxis axis, float value);
    // Relative motion of the captured mouse in mouse-look mode, in drawable pixels with y up.
    void MouseLookMoved(Vector2 delta);

    // The drawable size in pixels; applies at once. The platform sets it from the window, tests directly.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return Screen::width(); }
    int screenHeight() const { return Screen::height(); }

    // ---- this frame ----
    // Pointer events applied this frame, in order. A move of a pointer that is not down (mouse hover) only
    // updates its last position and is not listed.
    const std::vector<PointerEvent>& pointerEvents() const { return _pointerEvents; }
    // Pointers that are down, in the order they went down.
    const std::vector<Pointer>& pointers() const { return _pointers; }
    const Pointer* FindPointer(int pointerId) const;
    // Where a pointer is: a pointer that is down, or the mouse (also while hovering); none otherwise.
    std::optional<Vector2> LastPointerPosition(int pointerId) const;

    bool GetKey(Key key) const { return State(key).held; }
    bool GetKeyDown(Key key) const { return State(key).down; }
    bool GetKeyUp(Key key) const { return State(key).up; }

    bool focusLost() const { return _focusLostThisFrame; }  // the window lost focus this frame
    bool hasFocus() const { return _hasFocus; }

    bool GetGamepadButton(GamepadButton b) const { return State(b).held; }
    bool GetGamepadButtonDown(GamepadButton b) const { return State(b).down; }
    bool GetGamepadButtonUp(GamepadButton b) const { return State(b).up; }
    float GetGamepadAxis(GamepadAxis axis) const { return _axes[static_cast<std::size_t>(axis)]; }
    int gamepadCount() const { return static_cast<int>(_pads.size()); }

    // ---- mouse-look ----
    // The game asks for mouse-look (the window captures the cursor and reports relative motion); the back key
    // and losing focus end it. The window reads wantsMouseLook() once per frame.
    void SetMouseLook(bool on) { _mouseLook = on; }
    bool wantsMouseLook() const { return _mouseLook; }
    // The captured mouse's motion this frame (pixels, y up); zero outside mouse-look.
    Vector2 mouseLookDelta() const { return _mouseLookDelta; }

    // ---- virtual buttons ----
    VirtualInput& virtualInput() { return _virtual; }
    const VirtualInput& virtualInput() const { return _virtual; }
    // A key may press several buttons and several keys one button (each key holds it as its own source).
    void BindKey(Key key, std::string buttonName);
    // Drops every binding of the key; a button the key holds is released in the next input phase.
    void UnbindKey(Key key);
    void BindGamepadButton(GamepadButton button, std::string buttonName);
    void UnbindGamepadButton(GamepadButton button);
    // Every key and gamepad binding.
    void UnbindAll();

    void OnInput() override;
    // Raised at the end of every input phase, once the frame's events have applied: aiming that reads the
    // gamepad or mouse-look here counts in the same frame as a drag does.
    Event<> inputApplied;

    // ---- recording ----
    // An injected event as it waits for the next input phase.
    // Every kind of input passes through this one queue (pointers, keys, focus, gamepads, mouse-look), so the
    // frame hook sees all of it.
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        FocusLost,
        FocusGained,
        GamepadConnected,     // pointerId: the pad
        GamepadDisconnected,  // pointerId: the pad
        GamepadButtonDown,    // pointerId: the GamepadButton's number
        GamepadButtonUp,
        GamepadAxis,  // pointerId: the GamepadAxis's number, position.x: the value
        MouseLook,    // position: the motion
    };
    struct Queued {
        Kind kind;
        int pointerId = 0;
        Vector2 position;
        Key key = Key::Escape;
    };
    using InputEvent = Queued;
    // Called at the start of every input phase, before anything applies, with the events injected since the
    // last one and the virtual-button changes queued since then; it may change both. A recorder copies them, a
    // replay puts recorded ones in their place (engine/input/InputRecording.h). One hook at a time; empty for none.
    using FrameHook = std::function<void(std::vector<Queued>& events, std::vector<VirtualInput::Change>& changes)>;
    void SetFrameHook(FrameHook hook) { _frameHook = std::move(hook); }

private:
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
    };

    const KeyState& State(Key key) const { return _keys[static_cast<std::size_t>(key)]; }
    KeyState& State(Key key) { return _keys[static_cast<std::size_t>(key)]; }
    const KeyState& State(GamepadButton b) const { return _padButtons[static_cast<std::size_t>(b)]; }
    KeyState& State(GamepadButton b) { return _padButtons[static_cast<std::size_t>(b)]; }
    void BeginFrame();
    void Apply(const Queued& event);
    void ApplyGamepadButton(GamepadButton button, bool down);
    void ApplyGamepadAxis(GamepadAxis axis, float value);
    void ApplyGamepadDisconnected(int padId);
    void ReleaseGamepad();
    void ApplyPointerDown(int pointerId, Vector2 position);
    void ApplyPointerMove(int pointerId, Vector2 position);
    void ApplyPointerUp(int pointerId, Vector2 position, PointerPhase phase);
    void ApplyKeyDown(Key key);
    void ApplyKeyUp(Key key);
    void ApplyFocusLost();

    std::vector<Queued> _queue;
    std::vector<PointerEvent> _pointerEvents;
    std::vector<Pointer> _pointers;
    std::map<int, Vector2> _lastPositions;
    std::array<KeyState, KeyCount> _keys{};
    std::multimap<Key, std::string> _bindings;
    std::multimap<GamepadButton, std::string> _padBindings;
    std::array<KeyState, GamepadButtonCount> _padButtons{};
    std::array<float, GamepadAxisCount> _axes{};
    std::vector<int> _pads;
    VirtualInput _virtual;
    bool _hasFocus = true;
    bool _focusLostThisFrame = false;
    bool _mouseLook = false;
    Vector2 _mouseLookDelta;
    FrameHook _frameHook;
};

}  // namespace Engine
