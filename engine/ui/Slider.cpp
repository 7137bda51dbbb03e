/*
 * Keeps a value inside a range and maps it to and from a fraction along the slider. Pointer input
 * and direct sets both end in Set, which constrains and stores the value and updates the child
 * rectangles before it raises the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Slider::SetRange(float minValue, float maxValue) {
    _minValue = minValue;
    _maxValue = maxValue;
    // Needed even when the value still fits, as its place moves: a value of 1 goes from the end of
    // 0..1 to a quarter of 0..4, without an event.
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    Set(_value, true);
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(_minValue, _maxValue, _value); }

void Slider::SetNormalizedValue(float normalized) { SetValue(Mathf::Lerp(_minValue, _maxValue, normalized)); }

float Slider::Constrain(float value) const {
    // std::clamp needs its lower bound first, so the ends are sorted in case the range runs
    // downwards.
    float v = std::clamp(value, std::min(_minValue, _maxValue), std::max(_minValue, _maxValue));
    return _wholeNumbers ? static_cast<float>(Mathf::RoundToInt(v)) : v;
}

void Slider::Set(float value, bool notify) {
    float v = Constrain(value);
    bool changed = v != _value;
    _value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(v);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    data.useDragThreshold = false;
    SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable() && isPressed()) SetFromPointer(data.position);
}

void Slider::SetFromPointer(Vector2 screenPosition) {
    float fraction;
    if (PointerFraction(screenPosition, direction, fraction)) SetNormalizedValue(Mathf::Clamp01(fraction));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) SpanAlong(*fill, direction, 0, t);
    // Both anchors sit at t, so the handle's length along the slider comes from its sizeDelta
    // alone.
    if (RectTransform* handle = handleRect.Get()) SpanAlong(*handle, direction, t, t);
}

}  // namespace Engine
