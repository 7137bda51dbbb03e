/*
 * Derives one look from the interactable, pressed and focused flags, and turns it into a tint and
 * a pressed-look event. The state setters and pointer handlers call RefreshLook themselves, while
 * LateUpdate picks up changes made elsewhere, such as in a CanvasGroup. PointerFraction and
 * SpanAlong serve sliding controls: the first reads a screen point as a fraction along the
 * direction, the second writes such fractions as child anchors.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
bool Vertical(SlideDirection d) { return d == SlideDirection::BottomToTop || d == SlideDirection::TopToBottom; }
bool Reversed(SlideDirection d) { return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom; }
}  // namespace

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    // A held press ends here, so switching the control back on does not show it as pressed again.
    if (!interactable) _pressed = false;
    RefreshLook();
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::Combined(gameObject()).interactable;
}

RectTransform& Selectable::rectTransform() { return RectTransform::Ensure(gameObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    RefreshLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    RefreshLook();
}

void Selectable::Awake() {
    RectTransform::Ensure(gameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { RefreshLook(); }

void Selectable::OnDisable() {
    _pressed = false;
    RefreshLook();
}

void Selectable::LateUpdate() { RefreshLook(); }

Selectable::Look Selectable::CurrentLook() const {
    // The order ranks the states: disabled hides a press, and a press hides the focus.
    if (!IsInteractable()) return Look::Disabled;
    if (_pressed) return Look::Pressed;
    return _focused ? Look::Focused : Look::Normal;
}

void Selectable::SetFocused(bool focused) {
    if (_focused == focused) return;
    _focused = focused;
    RefreshLook();
}

void Selectable::RefreshLook() {
    Look look = CurrentLook();
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();  // the graphic may be added after the control
    if (Graphic* g = targetGraphic.Get()) {
        g->tint = look == Look::Pressed    ? colors.pressedColor
                  : look == Look::Disabled ? colors.disabledColor
                  : look == Look::Focused  ? colors.focusedColor
                                           : colors.normalColor;
    }
    // Read before _look is overwritten. The hook is raised only on a change, although LateUpdate
    // comes through here repeatedly.
    bool wasPressedLook = _look == Look::Pressed;
    _look = look;
    if ((look == Look::Pressed) != wasPressedLook) pressedLookHook.Raise(look == Look::Pressed);
}

bool Selectable::PointerFraction(Vector2 screenPosition, SlideDirection direction, float& fraction) {
    RectTransform& rt = rectTransform();
    Vector2 local;
    if (!rt.ScreenPointToLocalPoint(screenPosition, local)) return false;
    // The local point and this rectangle both count from the pivot. With a centred pivot and a
    // width of 200, r.x is -100, so a local x of -50 gives 0.25, or 0.75 when reversed.
    Rect r = rt.rect();
    float length = Vertical(direction) ? r.height : r.width;
    if (length <= 0) return false;
    float along = Vertical(direction) ? (local.y - r.y) / length : (local.x - r.x) / length;
    fraction = Reversed(direction) ? 1 - along : along;
    return true;
}

void Selectable::SpanAlong(RectTransform& child, SlideDirection direction, float from, float to) {
    // Anchors count from the left and bottom, so a reversed span is mirrored and its ends swapped
    // to keep min below max: 0 to 0.3 becomes 0.7 to 1.
    if (Reversed(direction)) {
        float reversedFrom = 1 - to;
        to = 1 - from;
        from = reversedFrom;
    }
    if (Vertical(direction)) {
        child.anchorMin = {0, from};
        child.anchorMax = {1, to};
    } else {
        child.anchorMin = {from, 0};
        child.anchorMax = {to, 1};
    }
}

}  // namespace Engine
