#include "game/player/TouchMoveInput.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/player/GameInput.h"

namespace Quellfort {

void TouchMoveInput::Awake() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    ReadAreaHeight();
}

// The height of the area's real rectangle: a stretched area has no size of its own (its size delta is zero),
// and the screen may have changed since the last drag.
void TouchMoveInput::ReadAreaHeight() {
    if (!_rectTransform) return;
    const float height = _rectTransform->rect().height;
    if (height > 0) _inputAreaHeight = height;
}

void TouchMoveInput::OnPointerDown(Engine::PointerEventData& data) {
    _pointerId = data.pointerId;  // a new finger takes over
    ReadAreaHeight();
    data.useDragThreshold = false;  // aiming follows the first movement
    if (_rectTransform) _rectTransform->ScreenPointToLocalPoint(data.position, _mouseLocalPoint);
}

void TouchMoveInput::OnDrag(Engine::PointerEventData& data) {
    if (data.pointerId != _pointerId || !_rectTransform) return;
    Engine::Vector2 p;
    _rectTransform->ScreenPointToLocalPoint(data.position, p);
    GameInput::AddAimOffset((p - _mouseLocalPoint) / _inputAreaHeight);
    _mouseLocalPoint = p;
}

Engine::Vector2 TouchMoveInput::OffsetOfScreenMotion(Engine::Vector2 screenDelta) {
    if (!_rectTransform) return {};
    ReadAreaHeight();
    Engine::Vector2 from, to;
    _rectTransform->ScreenPointToLocalPoint({0, 0}, from);
    _rectTransform->ScreenPointToLocalPoint(screenDelta, to);
    return (to - from) / _inputAreaHeight;
}

void TouchMoveInput::OnPointerUp(Engine::PointerEventData& data) {
    if (data.pointerId == _pointerId) _pointerId = NON_EXISTING_TOUCH;
}

}  // namespace Quellfort
