#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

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

Button* UiFocus::focused() const { return _focused.Get(); }

void UiFocus::SetFocus(Button* button) {
    if (Button* old = _focused.Get(); old && old != button) old->SetFocused(false);
    _focused = button;
    if (button) button->SetFocused(true);
}

Vector2 UiFocus::Centre(Button& button) const {
    const Rect r = button.rectTransform().ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool UiFocus::Reachable(Button& button) const {
    if (!button.IsInteractable() || !button.gameObject().activeInHierarchy()) return false;
    GameObject* top = _events.ObjectUnder(Centre(button));
    return top && IsSelfOrAncestor(&button.transform(), &top->transform());
}

std::vector<Button*> UiFocus::ReachableButtons() const {
    std::vector<Button*> buttons;
    for (Button* b : Runtime::Current().FindObjectsOfType<Button>())
        if (Reachable(*b)) buttons.push_back(b);
    return buttons;
}

Button* UiFocus::FirstButton() const {
    Button* best = nullptr;
    Vector2 bestCentre;
    for (Button* b : ReachableButtons()) {
        const Vector2 c = Centre(*b);
        if (!best || c.y > bestCentre.y + 1 || (std::abs(c.y - bestCentre.y) <= 1 && c.x < bestCentre.x)) {
            best = b;
            bestCentre = c;
        }
    }
    return best;
}

bool UiFocus::Move(Vector2 direction) {
    Button* from = _focused.Get();
    if (!from || !Reachable(*from)) {
        SetFocus(FirstButton());
        return _focused.Get() != nullptr;
    }
    const Vector2 origin = Centre(*from);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Button* b : ReachableButtons()) {
        if (b == from) continue;
        // Measured to the nearest point of the button, so a wide button right below counts as below.
        const Rect r = b->rectTransform().ScreenRect();
        const Vector2 nearest{std::clamp(origin.x, r.x, r.x + r.width), std::clamp(origin.y, r.y, r.y + r.height)};
        const Vector2 d = nearest - origin;
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        if (along <= 1 || along < across) continue;  // outside the 45-degree cone of the direction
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
    Button* button = _focused.Get();
    if (!button || !Reachable(*button)) return false;
    try {
        button->onClick.Raise();
    } catch (...) {
        Log::CallbackError(Log::Format("the focused button '", button->gameObject().name(), "'"));
    }
    return true;
}

// One step per push: the stick must come back near the centre before it steps again.
Vector2 UiFocus::StickStep(InputService& input) {
    const float x = input.GetGamepadAxis(GamepadAxis::LeftX);
    const float y = input.GetGamepadAxis(GamepadAxis::LeftY);
    const float length = std::max(std::abs(x), std::abs(y));
    if (length < StickRelease) _stickPushed = false;
    if (_stickPushed || length < StickPush) return {};
    _stickPushed = true;
    if (std::abs(x) > std::abs(y)) return {x > 0 ? 1.0f : -1.0f, 0};
    return {0, y > 0 ? 1.0f : -1.0f};
}

void UiFocus::Update(InputService& input) {
    for (const PointerEvent& e : input.pointerEvents())
        if (e.phase == PointerPhase::Down) SetFocus(nullptr);
    if (Button* b = _focused.Get(); b && !Reachable(*b)) SetFocus(nullptr);
    Vector2 step = StickStep(input);
    auto pressed = [&input](GamepadButton pad, Key key) {
        return input.GetGamepadButtonDown(pad) || input.GetKeyDown(key);
    };
    if (pressed(GamepadButton::DpadUp, Key::Up)) step = {0, 1};
    if (pressed(GamepadButton::DpadDown, Key::Down)) step = {0, -1};
    if (pressed(GamepadButton::DpadLeft, Key::Left)) step = {-1, 0};
    if (pressed(GamepadButton::DpadRight, Key::Right)) step = {1, 0};
    if (step.x != 0 || step.y != 0) Move(step);
    if (pressed(GamepadButton::A, Key::Enter)) Press();
}

}  // namespace Engine
