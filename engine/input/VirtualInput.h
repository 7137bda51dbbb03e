#pragma once
// Named virtual buttons ("Fire", "Reload", ...) that on-screen controls, key bindings and the autoplay bot press.
//
// A button is held while at least one source holds it: pressing it from a key and from an on-screen control and
// releasing only one keeps it held. GetButtonDown / GetButtonUp are true for exactly the frame in which the button
// went from released to held / held to released.
//
// Timing: changes take effect in a frame's input phase. Changes made while the input phase delivers events (key
// bindings, UI controls reacting to pointer events — both run inside an ImmediateScope) count for that frame;
// changes made at any other time (from Update, from a test between frames) are queued and take effect in the next
// frame's input phase, in the order they were made.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"

namespace Engine {

class VirtualInput {
public:
    // Who holds a button. Each on-screen control should use its own (SourceOf(this)); keys use KeySource.
    using SourceId = std::uint64_t;
    static constexpr SourceId DefaultSource = 0;
    static SourceId SourceOf(const void* owner);
    static SourceId KeySource(Key key);
    static SourceId GamepadSource(GamepadButton button);

    void SetButtonDown(std::string_view name, SourceId source = DefaultSource);
    void SetButtonUp(std::string_view name, SourceId source = DefaultSource);

    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    // While one is alive, changes apply at once and count for the current frame. Only the deliverers of the
    // frame's input (the input service, the UI event system) open one.
    class ImmediateScope {
    public:
        explicit ImmediateScope(VirtualInput& input) : _input(input) { ++_input._immediateDepth; }
        ~ImmediateScope() { --_input._immediateDepth; }
        ImmediateScope(const ImmediateScope&) = delete;
        ImmediateScope& operator=(const ImmediateScope&) = delete;

    private:
        VirtualInput& _input;
    };

    // Starts a frame's input phase: forgets last frame's transitions, then applies the queued changes.
    void BeginFrame();

    // A change made outside an input phase, waiting for the next one; the queue is open to the input service's
    // frame hook, which records or replays it.
    struct Change {
        std::string name;
        SourceId source;
        bool press;
    };
    std::vector<Change>& QueuedChanges() { return _queued; }

private:
    struct Button {
        std::vector<SourceId> holders;
        bool down = false;
        bool up = false;
    };

    void Submit(std::string_view name, SourceId source, bool press);
    void Apply(const Change& change);
    const Button* Find(std::string_view name) const;

    std::map<std::string, Button, std::less<>> _buttons;
    // Whether any button went down / up this frame: most frames none does, and the by-name questions for a
    // transition need no look-up then.
    bool _anyDown = false;
    bool _anyUp = false;
    std::vector<Change> _queued;
    int _immediateDepth = 0;
};

}  // namespace Engine
