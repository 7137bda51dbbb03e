#pragma once
// A slider: a value between minValue and maxValue, set by pressing and dragging along the slider's rectangle.
// The value is always clamped to the range (and rounded to whole numbers when asked, halves to even);
// onValueChanged is raised once for every change of the value, never when a set leaves it as it was.
// Optional fill and handle rectangles (children) get their anchors from the value for the renderer.
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Slider : public Selectable, public IDragHandler {
public:
    SlideDirection direction = SlideDirection::LeftToRight;
    Event<float> onValueChanged;
    Weak<RectTransform> fillRect;
    Weak<RectTransform> handleRect;

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    void SetRange(float minValue, float maxValue);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool wholeNumbers);

    float value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(Vector2 screenPosition);
    void UpdateVisuals();

    float _minValue = 0;
    float _maxValue = 1;
    float _value = 0;
    bool _wholeNumbers = false;
};

}  // namespace Engine
