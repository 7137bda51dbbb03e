#pragma once
// A scroll bar: a handle of `size` (a fraction of the bar) whose position is the value 0..1. With numberOfSteps
// above 1 the value snaps to that many evenly spaced positions. Pressing on the handle grabs it where it was
// touched; pressing beside it centres it under the pointer; dragging then moves it. onValueChanged is raised once
// for every change of the value. An optional handle rectangle gets its anchors from value and size.
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Scrollbar : public Selectable, public IDragHandler {
public:
    SlideDirection direction = SlideDirection::LeftToRight;
    Event<float> onValueChanged;
    Weak<RectTransform> handleRect;

    float value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float size() const { return _size; }
    void SetSize(float size);
    int numberOfSteps() const { return _numberOfSteps; }
    void SetNumberOfSteps(int steps);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void MoveHandleTo(float pointerFraction);
    void UpdateVisuals();

    float _value = 0;
    float _size = 0.2f;
    int _numberOfSteps = 0;
    float _grabOffset = 0;  // where the handle was grabbed, as a fraction of the bar from the handle's start
};

}  // namespace Engine
