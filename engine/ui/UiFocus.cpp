/*
 * Moves a single focus between the controls on screen and passes presses and slider steps to the
 * focused one. Update is the per-frame entry: it drops a focus that no longer holds, gathers one
 * step from stick, pad and keys, offers a sideways step to Step, gives what is left to Move, and
 * calls Press last. Reachability is tested again before each action, because the screen may have
 * changed since the focus was set. Only the focused control and the stick's pushed flag last
 * between frames.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace Engine {

namespace {

constexpr float StickPush = 0.6f;     // a push of the left stick past this is one step
constexpr float StickRelease = 0.3f;  // and it must come back below this before the next

bool IsSelfOrAncestor(const Transform* ancestor, const Transform* t) {
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace

Selectable* UiFocus::focused() const { return _focused.Get(); }

void UiFocus::SetFocus(Selectable* control) {
    // The old control is told before the new one, so two never show focus at once; null just
    // clears it.
    if (Selectable* old = _focused.Get(); old && old != control) old->SetFocused(false);
    _focused = control;
    if (control) control->SetFocused(true);
}

Vector2 UiFocus::Centre(Selectable& control) const {
    const Rect r = control.rectTransform().ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool UiFocus::Reachable(Selectable& control) const {
    // These flags are tested first, which spares hidden or disabled controls the hit test below.
    if (!control.IsInteractable() || !control.gameObject().activeInHierarchy()) return false;
    GameObject* top = _events.ObjectUnder(Centre(control));
    return top && IsSelfOrAncestor(&control.transform(), &top->transform());
}

// Worked out afresh on each call, with a hit test per candidate. Buttons come before sliders,
// which settles ties in Move in favour of a button.
std::vector<Selectable*> UiFocus::ReachableControls() const {
    std::vector<Selectable*> controls;
    for (Button* b : Runtime::Current().FindObjectsOfType<Button>())
        if (Reachable(*b)) controls.push_back(b);
    for (Slider* s : Runtime::Current().FindObjectsOfType<Slider>())
        if (Reachable(*s)) controls.push_back(s);
    return controls;
}

// Where a button comes in the drawing: its canvas's place among the canvases, then its path of sibling indices.
std::vector<int> UiFocus::DrawOrder(Selectable& control) const {
    // Made for lexicographic comparison, where the greater path is drawn later: {0, 2, 1} comes
    // before {0, 2, 3}, and both before {1, 0}. A parent's path is the start of its child's, so
    // the parent sorts first.
    std::vector<int> path;
    for (const Transform* t = &control.transform(); t; t = t->parent()) path.insert(path.begin(), t->GetSiblingIndex());
    const std::vector<Canvas*> canvases = _events.CanvasesInDrawOrder();
    int canvasIndex = 0;
    for (std::size_t i = 0; i < canvases.size(); ++i)
        if (canvases[i] == control.rectTransform().canvas()) canvasIndex = static_cast<int>(i);
    // Put in front last, so the canvas outweighs any sibling index.
    path.insert(path.begin(), canvasIndex);
    return path;
}

// The window in front: the buttons beside the one drawn last (a dialog's, when one is open); among them the
// top-most, then left-most.
Selectable* UiFocus::FirstControl() const {
    // Sliders are in this list too, so one can be the front control or the one chosen.
    const std::vector<Selectable*> buttons = ReachableControls();
    Selectable* front = nullptr;
    std::vector<int> frontOrder;
    for (Selectable* b : buttons) {
        std::vector<int> order = DrawOrder(*b);
        if (!front || order > frontOrder) {
            front = b;
            frontOrder = std::move(order);
        }
    }
    if (!front) return nullptr;
    // Only direct siblings of the front control compete; controls nested deeper in the same window
    // do not.
    const Transform* window = front->transform().parent();
    Selectable* best = nullptr;
    Vector2 bestCentre;
    for (Selectable* b : buttons) {
        if (b->transform().parent() != window) continue;
        const Vector2 c = Centre(*b);
        // Centres within one pixel in height count as one row. With centres at (300, 500.5) and
        // (100, 500), the second wins because it is further left, though slightly lower.
        if (!best || c.y > bestCentre.y + 1 || (std::abs(c.y - bestCentre.y) <= 1 && c.x < bestCentre.x)) {
            best = b;
            bestCentre = c;
        }
    }
    return best;
}

bool UiFocus::Move(Vector2 direction) {
    Selectable* from = _focused.Get();
    // Without a usable starting point the direction is ignored, and the step only brings the focus
    // to the first control.
    if (!from || !Reachable(*from)) {
        SetFocus(FirstControl());
        return _focused.Get() != nullptr;
    }
    const Vector2 origin = Centre(*from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Selectable* b : ReachableControls()) {
        if (b == from) continue;
        // Measured to the nearest point of the button, so a wide button right below counts as below.
        const Rect r = b->rectTransform().ScreenRect();
        // Example going down from (100, 100) to a button spanning x 50 to 400 and y 20 to 60: the
        // nearest point is (100, 60), straight below at distance 40. Its centre (225, 40) would be
        // 125 across and 60 along, outside the cone.
        const Vector2 nearest{std::clamp(origin.x, r.x, r.x + r.width), std::clamp(origin.y, r.y, r.y + r.height)};
        const Vector2 d = nearest - origin;
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // The first test also drops controls behind the origin or overlapping it, where the
        // distance along is at most one pixel.
        if (along <= 1 || along < across) continue;  // outside the 45-degree cone of the direction
        // A control 40 along and 20 across scores 80 and loses to one 70 straight ahead.
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) return false;
    SetFocus(best);
    return true;
}

bool UiFocus::Press() {
    auto* button = dynamic_cast<Button*>(_focused.Get());
    if (!button || !Reachable(*button)) return false;
    // An exception from a click handler is logged and goes no further; the press still counts as
    // done.
    try {
        button->onClick.Raise();
    } catch (...) {
        Log::CallbackError(Log::Format("the focused button '", button->gameObject().name(), "'"));
    }
    return true;
}

bool UiFocus::Step(float direction) {
    auto* slider = dynamic_cast<Slider*>(_focused.Get());
    if (!slider || !Reachable(*slider)) return false;
    // A vertical slider refuses the step, so left and right move the focus away from it as from a
    // button.
    if (slider->direction != SlideDirection::LeftToRight && slider->direction != SlideDirection::RightToLeft)
        return false;
    // The value of such a slider grows to the left, so a push to the right lowers it.
    if (slider->direction == SlideDirection::RightToLeft) direction = -direction;
    float step = (slider->maxValue() - slider->minValue()) / 20;
    // A whole-number range of 0 to 100 steps by 5; for 0 to 5 the 0.25 rounds to 0 and is raised
    // to 1, or the slider would not move.
    if (slider->wholeNumbers()) step = std::max(1.0f, std::round(step));
    slider->SetValue(slider->value() + direction * step);
    // True whatever the value becomes, so a sideways step at the end of the range does not carry
    // the focus off the slider.
    return true;
}

// One step per push: the stick must come back near the centre before it steps again.
Vector2 UiFocus::StickStep(InputService& input) {
    const float x = input.GetGamepadAxis(GamepadAxis::LeftX);
    const float y = input.GetGamepadAxis(GamepadAxis::LeftY);
    // The larger axis, not the true length: a diagonal of (0.5, 0.5) counts as 0.5 and is no push
    // yet.
    const float length = std::max(std::abs(x), std::abs(y));
    // The gap between the two thresholds stops a trembling stick from repeating: 0.65 steps, 0.5
    // and 0.65 again do nothing, and 0.2 arms it for the next push.
    if (length < StickRelease) _stickPushed = false;
    if (_stickPushed || length < StickPush) return {};
    _stickPushed = true;
    // An exact diagonal goes to the vertical axis.
    if (std::abs(x) > std::abs(y)) return {x > 0 ? 1.0f : -1.0f, 0};
    return {0, y > 0 ? 1.0f : -1.0f};
}

void UiFocus::Update(InputService& input) {
    // Comes before the keys, so a key pressed in the same frame as a click can start a new focus.
    for (const PointerEvent& e : input.pointerEvents())
        if (e.phase == PointerPhase::Down) SetFocus(nullptr);
    if (Selectable* c = _focused.Get(); c && !Reachable(*c)) SetFocus(nullptr);
    // Called every frame, even when a key overrides the result, so that the stick's return to the
    // centre is noticed.
    Vector2 step = StickStep(input);
    auto pressed = [&input](GamepadButton pad, Key key) {
        return input.GetGamepadButtonDown(pad) || input.GetKeyDown(key);
    };
    // Each of these replaces the step before it, so a frame makes one step at most: keys win over
    // the stick, and right wins over left, down and up.
    if (pressed(GamepadButton::DpadUp, Key::Up)) step = {0, 1};
    if (pressed(GamepadButton::DpadDown, Key::Down)) step = {0, -1};
    if (pressed(GamepadButton::DpadLeft, Key::Left)) step = {-1, 0};
    if (pressed(GamepadButton::DpadRight, Key::Right)) step = {1, 0};
    if (step.y == 0 && step.x != 0 && Step(step.x)) step = {};
    if (step.x != 0 || step.y != 0) Move(step);
    // Runs after the move, so a direction and Enter in one frame press the newly focused button.
    if (pressed(GamepadButton::A, Key::Enter)) Press();
}

}  // namespace Engine
