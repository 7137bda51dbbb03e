#include "game/player/TouchMoveInput.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/player/GameInput.h"

namespace Quellfort {

void TouchMoveInput::Awake() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    if (_rectTransform && _rectTransform->sizeDelta.y > 0) _inputAreaHeight = _rectTransform->sizeDelta.y;
}

void TouchMoveInput::OnPointerDown(Engine::PointerEventData& data) {
    _pointerId = data.pointerId;  // a new finger takes over
    data.useDragThreshold = false;  // aiming follows the first movement
    if (_rectTransform) _rectTransform->ScreenPointToLocalPoint(data.position, _mouseLocalPoint);
}

void TouchMoveInput::OnDrag(Engine::PointerEventData& data) {
    if (data.pointerId != _pointerId || !_rectTransform) return;
    Engine::Vector2 p;
    _rectTransform->ScreenPointToLocalPoint(data.position, p);
    GameInput::AddTouchMoveOffset((p - _mouseLocalPoint) / _inputAreaHeight);
    _mouseLocalPoint = p;
}

void TouchMoveInput::OnPointerUp(Engine::PointerEventData& data) {
    if (data.pointerId == _pointerId) _pointerId = NON_EXISTING_TOUCH;
}

}  // namespace Quellfort
