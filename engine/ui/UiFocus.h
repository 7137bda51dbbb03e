#pragma once
// The keyboard and gamepad focus of the user interface: one focused control (a Button or a Slider) at a time,
// moved to the nearest reachable one in a direction; a button is pressed as a click would press it, a horizontal
// slider steps with left and right. Every menu and dialog gets it with no
// code of its own, since it works on whatever buttons are on screen.
//
// Reachable: active, enabled and interactable, and the top-most graphic under the button's centre is the button
// or one of its children — so the buttons under a modal dialog's cover or behind another window are skipped.
// Input (read by the event system every input phase): the d-pad, the left stick (one step per push past
// half-way) and the arrow keys move; the gamepad's A and the Enter key press. The first move with nothing
// focused goes to the window in front (the siblings of the button drawn last, a dialog's when one is open) and
// there to its top-most, then left-most, button; a pointer going down ends the focus.
#include <vector>

#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {

class EventSystem;
class InputService;
class Selectable;

class UiFocus {
public:
    explicit UiFocus(EventSystem& events) : _events(events) {}

    Selectable* focused() const;
    void SetFocus(Selectable* control);
    // Moves to the nearest reachable control whose nearest point lies within 45 degrees of the direction (a unit
    // vector, y up) seen from the focused control's centre: nearness counts distance across the direction twice.
    // False when there is none (the focus stays).
    bool Move(Vector2 direction);
    // Clicks the focused button if it is still reachable; false otherwise (a slider is not pressed).
    bool Press();
    // Left and right on a focused horizontal slider step its value by a twentieth of its range (at least one
    // whole number) instead of moving; false when the focus is on no such slider.
    bool Step(float direction);
    // The buttons and sliders the focus can reach now, in no particular order.
    std::vector<Selectable*> ReachableControls() const;

    // Reads this frame's navigation input.
    void Update(InputService& input);

private:
    bool Reachable(Selectable& control) const;
    Vector2 Centre(Selectable& control) const;
    Selectable* FirstControl() const;
    std::vector<int> DrawOrder(Selectable& control) const;
    Vector2 StickStep(InputService& input);

    EventSystem& _events;
    Weak<Selectable> _focused;
    bool _stickPushed = false;
};

}  // namespace Engine
