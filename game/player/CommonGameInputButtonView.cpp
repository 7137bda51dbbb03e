/*
 * Switches a button between its original and its pressed scale. Awake must run before the first
 * press, since it records the scale to return to. The pointer handlers go through SetHoving, while
 * CheckTouchHoving only tests the current pointers and changes nothing.
 */
#include "game/player/CommonGameInputButtonView.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/ui/RectTransform.h"

namespace Quellfort {

void CommonGameInputButtonView::Awake() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    _originalScale = transform().localScale();
    _pressedScale = _originalScale * 0.85f;
}

void CommonGameInputButtonView::SetHoving(bool isHoving) {
    // A repeated state is ignored, so the scale is written only on a change.
    if (isHoving == _isHoving) return;
    _isHoving = isHoving;
    transform().SetLocalScale(isHoving ? _pressedScale : _originalScale);
}

bool CommonGameInputButtonView::CheckTouchHoving() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!input || !_rectTransform) return false;
    for (const auto& p : input->pointers())
        if (_rectTransform->Contains(p.position)) return true;
    return false;
}

}  // namespace Quellfort
