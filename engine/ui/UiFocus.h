#pragma once
// The keyboard and gamepad focus of the user interface: one focused Button at a time, moved to the nearest
// reachable button in a direction, and pressed as a click would press it. Every menu and dialog gets it with no
// code of its own, since it works on whatever buttons are on screen.
//
// Reachable: active, enabled and interactable, and the top-most graphic under the button's centre is the button
// or one of its children — so the buttons under a modal dialog's cover or behind another window are skipped.
// Input (read by the event system every input phase): the d-pad, the left stick (one step per push past
// half-way) and the arrow keys move; the gamepad's A and the Enter key press. The first move with nothing
// focused focuses the top-most, then left-most, button; a pointer going down ends the focus.
#include <vector>

#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {

class Button;
class EventSystem;
class InputService;

class UiFocus {
public:
    explicit UiFocus(EventSystem& events) : _events(events) {}

    Button* focused() const;
    void SetFocus(Button* button);
    // Moves to the nearest reachable button whose nearest point lies within 45 degrees of the direction (a unit
    // vector, y up) seen from the focused button's centre: nearness counts distance across the direction twice. False when there is none (the focus stays).
    bool Move(Vector2 direction);
    // Clicks the focused button if it is still reachable; false otherwise.
    bool Press();
    // The buttons the focus can reach now, in no particular order.
    std::vector<Button*> ReachableButtons() const;

    // Reads this frame's navigation input.
    void Update(InputService& input);

private:
    bool Reachable(Button& button) const;
    Vector2 Centre(Button& button) const;
    Button* FirstButton() const;
    Vector2 StickStep(InputService& input);

    EventSystem& _events;
    Weak<Button> _focused;
    bool _stickPushed = false;
};

}  // namespace Engine
