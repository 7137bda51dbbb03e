/*
 * Turns set values and pointer positions into one stored fraction, and that fraction into the
 * handle's anchors. Presses and drags go through PointerFraction and MoveHandleTo to Set, which
 * stores the value and moves the handle before raising the event, so a listener sees both up to
 * date. A drag relies on the grab offset left by the press before it.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Scrollbar::SetSize(float size) {
    _size = Mathf::Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
    _numberOfSteps = steps;
    Set(_value, true);
}

float Scrollbar::Constrain(float value) const {
    float v = Mathf::Clamp01(value);
    // A single step is left out because `last` would be zero. With 5 steps `last` is 4, so 0.6
    // becomes 2.4, rounds to 2 and gives 0.5.
    if (_numberOfSteps > 1) {
        float last = static_cast<float>(_numberOfSteps - 1);
        v = static_cast<float>(Mathf::RoundToInt(v * last)) / last;
    }
    return v;
}

void Scrollbar::Set(float value, bool notify) {
    float v = Constrain(value);
    bool changed = v != _value;
    _value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(v);
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    data.useDragThreshold = false;
    float fraction;
    if (!PointerFraction(data.position, direction, fraction)) return;
    float handleStart = _value * (1 - _size);
    bool onHandle = fraction >= handleStart && fraction <= handleStart + _size;
    _grabOffset = onHandle ? fraction - handleStart : _size * 0.5f;
    MoveHandleTo(fraction);
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (!IsInteractable() || !isPressed()) return;
    float fraction;
    if (PointerFraction(data.position, direction, fraction)) MoveHandleTo(fraction);
}

void Scrollbar::MoveHandleTo(float pointerFraction) {
    float travel = 1 - _size;
    if (travel <= 0) return;  // the handle fills the bar: nothing to scroll
    SetValue((pointerFraction - _grabOffset) / travel);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    float start = _value * (1 - _size);
    SpanAlong(*handle, direction, start, start + _size);
}

}  // namespace Engine
