#include "engine/input/InputService.h"

#include "engine/core/Screen.h"

#include <algorithm>

namespace Engine {

// ---- injection ----

void InputService::PointerDown(int id, Vector2 p) { _queue.push_back({Kind::PointerDown, id, p, Key::Escape}); }
void InputService::PointerMove(int id, Vector2 p) { _queue.push_back({Kind::PointerMove, id, p, Key::Escape}); }
void InputService::PointerUp(int id, Vector2 p) { _queue.push_back({Kind::PointerUp, id, p, Key::Escape}); }
void InputService::KeyDown(Key key) { _queue.push_back({Kind::KeyDown, 0, {}, key}); }
void InputService::KeyUp(Key key) { _queue.push_back({Kind::KeyUp, 0, {}, key}); }
void InputService::FocusLost() { _queue.push_back({Kind::FocusLost, 0, {}, Key::Escape}); }
void InputService::FocusGained() { _queue.push_back({Kind::FocusGained, 0, {}, Key::Escape}); }

void InputService::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

// ---- queries ----

const Pointer* InputService::FindPointer(int pointerId) const {
    for (const Pointer& p : _pointers)
        if (p.id == pointerId) return &p;
    return nullptr;
}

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
    for (auto it = first; it != last; ++it) _virtual.SetButtonUp(it->second, VirtualInput::KeySource(key));
    _bindings.erase(key);
}

// ---- the frame's input phase ----

void InputService::OnInput() {
    if (_frameHook) _frameHook(_queue, _virtual.QueuedChanges());
    BeginFrame();
    VirtualInput::ImmediateScope immediate(_virtual);
    auto queue = std::move(_queue);
    _queue.clear();
    for (const Queued& event : queue) Apply(event);
}

void InputService::BeginFrame() {
    _pointerEvents.clear();
    _focusLostThisFrame = false;
    for (KeyState& k : _keys) k.down = k.up = false;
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
    }
}

void InputService::ApplyPointerDown(int pointerId, Vector2 position) {
    // A second down without an up (a lost release): the old press ends without a click, a new one begins.
    if (const Pointer* old = FindPointer(pointerId)) ApplyPointerUp(pointerId, old->position, PointerPhase::Canceled);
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
    Vector2 delta = position - it->position;
    it->position = position;
    _pointerEvents.push_back({PointerPhase::Move, pointerId, position, delta, it->pressPosition});
}

void InputService::ApplyPointerUp(int pointerId, Vector2 position, PointerPhase phase) {
    auto it = std::find_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == pointerId; });
    if (it == _pointers.end()) return;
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

void InputService::ApplyFocusLost() {
    _hasFocus = false;
    _focusLostThisFrame = true;
    for (std::size_t i = 0; i < KeyCount; ++i) ApplyKeyUp(static_cast<Key>(i));
    auto pressed = _pointers;
    for (const Pointer& p : pressed) ApplyPointerUp(p.id, p.position, PointerPhase::Canceled);
}

}  // namespace Engine
