/*
 * Tracks which sources hold each named button and derives the per-frame transitions from that.
 * Presses and releases go through Submit, which applies them at once inside an ImmediateScope and
 * otherwise queues them for BeginFrame; the getters only read the result.
 */
#include "engine/input/VirtualInput.h"

#include <algorithm>

namespace Engine {

VirtualInput::SourceId VirtualInput::SourceOf(const void* owner) {
    return static_cast<SourceId>(reinterpret_cast<std::uintptr_t>(owner));
}

VirtualInput::SourceId VirtualInput::KeySource(Key key) {
    // Object addresses never have the top bit set in user space, so key sources cannot collide with them.
    return (SourceId{1} << 63) | static_cast<SourceId>(key);
}

VirtualInput::SourceId VirtualInput::GamepadSource(GamepadButton button) {
    // Bit 32 keeps pad buttons apart from keys of the same number, so key 3 and button 3 can hold
    // one button independently.
    return (SourceId{1} << 63) | (SourceId{1} << 32) | static_cast<SourceId>(button);
}

void VirtualInput::SetButtonDown(std::string_view name, SourceId source) { Submit(name, source, true); }

void VirtualInput::SetButtonUp(std::string_view name, SourceId source) { Submit(name, source, false); }

bool VirtualInput::GetButton(std::string_view name) const {
    const Button* b = Find(name);
    return b && !b->holders.empty();
}

bool VirtualInput::GetButtonDown(std::string_view name) const {
    if (!_anyDown) return false;
    const Button* b = Find(name);
    return b && b->down;
}

bool VirtualInput::GetButtonUp(std::string_view name) const {
    if (!_anyUp) return false;
    const Button* b = Find(name);
    return b && b->up;
}

void VirtualInput::BeginFrame() {
    // Buttons stay in the map once pressed, so the flags spare walking all of them after a frame
    // without transitions.
    if (_anyDown || _anyUp)
        for (auto& [name, button] : _buttons) button.down = button.up = false;
    _anyDown = _anyUp = false;
    // Runs after the reset above, so the transitions these changes cause last for the frame now
    // starting.
    auto queued = std::move(_queued);
    _queued.clear();
    for (const Change& change : queued) Apply(change);
}

void VirtualInput::Submit(std::string_view name, SourceId source, bool press) {
    Change change{std::string(name), source, press};
    if (_immediateDepth > 0)
        Apply(change);
    else
        _queued.push_back(std::move(change));
}

void VirtualInput::Apply(const Change& change) {
    auto it = _buttons.find(change.name);
    if (it == _buttons.end()) {
        if (!change.press) return;  // releasing a button nobody pressed
        it = _buttons.emplace(change.name, Button{}).first;
    }
    Button& b = it->second;
    auto holder = std::find(b.holders.begin(), b.holders.end(), change.source);
    if (change.press) {
        // A source counts once, so a repeated press needs only one release.
        if (holder != b.holders.end()) return;
        if (b.holders.empty()) b.down = _anyDown = true;
        b.holders.push_back(change.source);
    } else {
        if (holder == b.holders.end()) return;
        b.holders.erase(holder);
        // Only the last holder's release raises up: with a key and a control both holding, the
        // first release changes nothing visible. A press and release in one frame leave down and
        // up both true with the button not held.
        if (b.holders.empty()) b.up = _anyUp = true;
    }
}

const VirtualInput::Button* VirtualInput::Find(std::string_view name) const {
    auto it = _buttons.find(name);
    return it == _buttons.end() ? nullptr : &it->second;
}

}  // namespace Engine
