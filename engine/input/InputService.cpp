/*
 * Turns injected input into the per-frame state the game reads. Event calls append to a queue,
 * while a new screen size takes effect at once. OnInput lets the frame hook alter the queue,
 * clears the previous frame's edges, applies the events in arrival order and raises inputApplied.
 * Keys and pad buttons drive named virtual buttons through their bindings, with the key or button
 * as the source of both press and release. Losing focus or the last pad releases through the same
 * handlers as real input, so edges and virtual buttons stay in step.
 */
#include "engine/input/InputService.h"

#include "engine/core/Screen.h"

#include <algorithm>

namespace Engine {

// ---- injection ----

void InputService::PointerDown(int id, Vector2 p) { _queue.push_back({Kind::PointerDown, id, p, Key::Escape}); }
// Events of all kinds share one layout; Key::Escape merely fills the key slot here, which Apply
// does not read for pointer events.
void InputService::PointerMove(int id, Vector2 p) { _queue.push_back({Kind::PointerMove, id, p, Key::Escape}); }
void InputService::PointerUp(int id, Vector2 p) { _queue.push_back({Kind::PointerUp, id, p, Key::Escape}); }
void InputService::KeyDown(Key key) { _queue.push_back({Kind::KeyDown, 0, {}, key}); }
void InputService::KeyUp(Key key) { _queue.push_back({Kind::KeyUp, 0, {}, key}); }
void InputService::FocusLost() { _queue.push_back({Kind::FocusLost, 0, {}, Key::Escape}); }
void InputService::FocusGained() { _queue.push_back({Kind::FocusGained, 0, {}, Key::Escape}); }
void InputService::GamepadConnected(int padId) { _queue.push_back({Kind::GamepadConnected, padId, {}, Key::Escape}); }
void InputService::GamepadDisconnected(int padId) {
    _queue.push_back({Kind::GamepadDisconnected, padId, {}, Key::Escape});
}
// The button number travels in the pointer id slot; Apply checks its range before casting it back.
void InputService::GamepadButtonDown(GamepadButton b) {
    _queue.push_back({Kind::GamepadButtonDown, static_cast<int>(b), {}, Key::Escape});
}
void InputService::GamepadButtonUp(GamepadButton b) {
    _queue.push_back({Kind::GamepadButtonUp, static_cast<int>(b), {}, Key::Escape});
}
// The axis number takes the id slot and the value rides in the position's x.
void InputService::GamepadAxisMoved(GamepadAxis axis, float value) {
    _queue.push_back({Kind::GamepadAxis, static_cast<int>(axis), {value, 0}, Key::Escape});
}
void InputService::MouseLookMoved(Vector2 delta) { _queue.push_back({Kind::MouseLook, 0, delta, Key::Escape}); }

void InputService::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

// ---- queries ----

const Pointer* InputService::FindPointer(int pointerId) const {
    for (const Pointer& p : _pointers)
        if (p.id == pointerId) return &p;
    return nullptr;
}

// Empty for a pointer not seen yet and for a touch that has been lifted; the mouse keeps its last
// place between presses.
std::optional<Vector2> InputService::LastPointerPosition(int pointerId) const {
    auto it = _lastPositions.find(pointerId);
    if (it == _lastPositions.end()) return std::nullopt;
    return it->second;
}

// ---- bindings ----

void InputService::BindKey(Key key, std::string buttonName) {
    auto [first, last] = _bindings.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second == buttonName) return;
    _bindings.emplace(key, std::move(buttonName));
}

void InputService::UnbindKey(Key key) {
    auto [first, last] = _bindings.equal_range(key);
    // Released before the bindings go: a key still held would find no binding at its later key-up,
    // leaving the virtual button pressed.
    for (auto it = first; it != last; ++it) _virtual.SetButtonUp(it->second, VirtualInput::KeySource(key));
    _bindings.erase(key);
}

void InputService::BindGamepadButton(GamepadButton button, std::string buttonName) {
    auto [first, last] = _padBindings.equal_range(button);
    for (auto it = first; it != last; ++it)
        if (it->second == buttonName) return;
    _padBindings.emplace(button, std::move(buttonName));
}

void InputService::UnbindGamepadButton(GamepadButton button) {
    auto [first, last] = _padBindings.equal_range(button);
    for (auto it = first; it != last; ++it) _virtual.SetButtonUp(it->second, VirtualInput::GamepadSource(button));
    _padBindings.erase(button);
}

// Goes through the single unbinds instead of clearing the maps, so held virtual buttons are
// released too.
void InputService::UnbindAll() {
    for (std::size_t i = 0; i < KeyCount; ++i) UnbindKey(static_cast<Key>(i));
    for (std::size_t i = 0; i < GamepadButtonCount; ++i) UnbindGamepadButton(static_cast<GamepadButton>(i));
}

// ---- the frame's input phase ----

void InputService::OnInput() {
    // The hook comes first, while the events and queued button changes are still untouched, so a
    // recorder sees them whole and a playback can replace them.
    if (_frameHook) _frameHook(_queue, _virtual.QueuedChanges());
    BeginFrame();
    // Stays open to the end of the method, covering the inputApplied listeners as well as the
    // events.
    VirtualInput::ImmediateScope immediate(_virtual);
    // The queue is moved out first: input injected by a listener during this phase lands in the
    // emptied member and waits for the next OnInput, rather than growing the list being walked.
    auto queue = std::move(_queue);
    _queue.clear();
    for (const Queued& event : queue) Apply(event);
    inputApplied.Raise();
}

// Clears what lasts one frame. Held flags, axes, pressed pointers and last positions carry over.
void InputService::BeginFrame() {
    _pointerEvents.clear();
    _focusLostThisFrame = false;
    for (KeyState& k : _keys) k.down = k.up = false;
    for (KeyState& b : _padButtons) b.down = b.up = false;
    _mouseLookDelta = Vector2::zero();
    _virtual.BeginFrame();
}

void InputService::Apply(const Queued& e) {
    switch (e.kind) {
        case Kind::PointerDown: ApplyPointerDown(e.pointerId, e.position); break;
        case Kind::PointerMove: ApplyPointerMove(e.pointerId, e.position); break;
        case Kind::PointerUp: ApplyPointerUp(e.pointerId, e.position, PointerPhase::Up); break;
        case Kind::KeyDown: ApplyKeyDown(e.key); break;
        case Kind::KeyUp: ApplyKeyUp(e.key); break;
        case Kind::FocusLost: ApplyFocusLost(); break;
        case Kind::FocusGained: _hasFocus = true; break;
        case Kind::GamepadConnected:
            if (std::find(_pads.begin(), _pads.end(), e.pointerId) == _pads.end()) _pads.push_back(e.pointerId);
            break;
        case Kind::GamepadDisconnected: ApplyGamepadDisconnected(e.pointerId); break;
        case Kind::GamepadButtonDown:
        case Kind::GamepadButtonUp:
            if (e.pointerId >= 0 && static_cast<std::size_t>(e.pointerId) < GamepadButtonCount)
                ApplyGamepadButton(static_cast<GamepadButton>(e.pointerId), e.kind == Kind::GamepadButtonDown);
            break;
        case Kind::GamepadAxis:
            if (e.pointerId >= 0 && static_cast<std::size_t>(e.pointerId) < GamepadAxisCount)
                ApplyGamepadAxis(static_cast<GamepadAxis>(e.pointerId), e.position.x);
            break;
        case Kind::MouseLook:
            // Movement adds up over the frame. Events apply in order, so movement queued after an
            // Escape press that ended mouse look is ignored.
            if (_mouseLook) _mouseLookDelta += e.position;
            break;
    }
}

// B and Start are the gamepad's back key, as Esc is the keyboard's.
void InputService::ApplyGamepadButton(GamepadButton button, bool down) {
    KeyState& b = State(button);
    // Repeats of the current state stop here, so edges mark real changes and releasing an idle
    // button is harmless. A press and release in one frame leave both edges set with held false.
    if (b.held == down) return;
    b.held = down;
    (down ? b.down : b.up) = true;
    auto [first, last] = _padBindings.equal_range(button);
    for (auto it = first; it != last; ++it) {
        if (down)
            _virtual.SetButtonDown(it->second, VirtualInput::GamepadSource(button));
        else
            _virtual.SetButtonUp(it->second, VirtualInput::GamepadSource(button));
    }
    if (button == GamepadButton::B || button == GamepadButton::Start) {
        if (down)
            ApplyKeyDown(Key::Escape);
        else
            ApplyKeyUp(Key::Escape);
    }
}

void InputService::ApplyGamepadAxis(GamepadAxis axis, float value) {
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    _axes[static_cast<std::size_t>(axis)] = value;
    if (!trigger) return;
    const GamepadButton button =
        axis == GamepadAxis::LeftTrigger ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger;
    // The gap between the marks holds the state: values 0.3, 0.5, 0.45, 0.39 press at 0.5, stay
    // held at 0.45 and release at 0.39.
    if (!State(button).held && value >= TriggerPressValue) ApplyGamepadButton(button, true);
    if (State(button).held && value < TriggerReleaseValue) ApplyGamepadButton(button, false);
}

// The last pad unplugged lets go of everything it held, so nothing stays pressed or turned.
void InputService::ApplyGamepadDisconnected(int padId) {
    _pads.erase(std::remove(_pads.begin(), _pads.end(), padId), _pads.end());
    if (!_pads.empty()) return;
    ReleaseGamepad();
}

void InputService::ReleaseGamepad() {
    // Covers the trigger buttons too, so they are let go even though no axis event reports the
    // triggers returning to zero.
    for (std::size_t i = 0; i < GamepadButtonCount; ++i) ApplyGamepadButton(static_cast<GamepadButton>(i), false);
    _axes.fill(0);
}

void InputService::ApplyPointerDown(int pointerId, Vector2 position) {
    // A second down without an up (a lost release): the old press ends without a click, a new one begins.
    if (const Pointer* old = FindPointer(pointerId)) ApplyPointerUp(pointerId, old->position, PointerPhase::Canceled);
    // Both positions start at the press point; moves update the current one and leave the press
    // position for later events to report.
    _pointers.push_back({pointerId, position, position});
    _pointerEvents.push_back({PointerPhase::Down, pointerId, position, Vector2::zero(), position});
    _lastPositions[pointerId] = position;
}

void InputService::ApplyPointerMove(int pointerId, Vector2 position) {
    auto it = std::find_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == pointerId; });
    if (it == _pointers.end()) {
        if (pointerId == MousePointerId) _lastPositions[pointerId] = position;  // hovering
        return;
    }
    _lastPositions[pointerId] = position;
    // Measured from the previous position, not from the press: going from (10, 10) to (13, 8)
    // gives (3, -2).
    Vector2 delta = position - it->position;
    it->position = position;
    _pointerEvents.push_back({PointerPhase::Move, pointerId, position, delta, it->pressPosition});
}

void InputService::ApplyPointerUp(int pointerId, Vector2 position, PointerPhase phase) {
    auto it = std::find_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == pointerId; });
    // An up without a press is dropped, such as the real release arriving after focus loss has
    // already canceled the pointer.
    if (it == _pointers.end()) return;
    // Queued before the erase, since it reads the entry. The delta is the movement since the last
    // move event, and zero for a cancel, which passes the pointer's own position.
    _pointerEvents.push_back({phase, pointerId, position, position - it->position, it->pressPosition});
    _pointers.erase(it);
    // The mouse stays somewhere after a release; a lifted finger is nowhere (and touch ids may never repeat).
    if (pointerId == MousePointerId)
        _lastPositions[pointerId] = position;
    else
        _lastPositions.erase(pointerId);
}

void InputService::ApplyKeyDown(Key key) {
    KeyState& k = State(key);
    if (k.held) return;  // auto-repeat
    if (key == Key::Escape) _mouseLook = false;  // the back key hands the cursor back
    k.held = k.down = true;
    auto [first, last] = _bindings.equal_range(key);
    for (auto it = first; it != last; ++it) _virtual.SetButtonDown(it->second, VirtualInput::KeySource(key));
}

void InputService::ApplyKeyUp(Key key) {
    KeyState& k = State(key);
    if (!k.held) return;
    k.held = false;
    k.up = true;
    auto [first, last] = _bindings.equal_range(key);
    for (auto it = first; it != last; ++it) _virtual.SetButtonUp(it->second, VirtualInput::KeySource(key));
}

// The this-frame flag falls at the next BeginFrame, while `_hasFocus` stays false until a
// FocusGained event.
void InputService::ApplyFocusLost() {
    _hasFocus = false;
    _focusLostThisFrame = true;
    _mouseLook = false;
    // Keys that are not held return at once, so just the held ones get an up edge and release
    // their virtual buttons.
    for (std::size_t i = 0; i < KeyCount; ++i) ApplyKeyUp(static_cast<Key>(i));
    ReleaseGamepad();
    // Walks a copy because ApplyPointerUp erases from `_pointers`, which would invalidate the
    // loop.
    auto pressed = _pointers;
    for (const Pointer& p : pressed) ApplyPointerUp(p.id, p.position, PointerPhase::Canceled);
}

}  // namespace Engine
