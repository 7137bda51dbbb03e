#pragma once
// The aiming area: turns drags of one pointer into offsets for GameInput, measured in heights of the area.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {
class RectTransform;
}

namespace Quellfort {

class TouchMoveInput : public Engine::Component,
                       public Engine::IPointerDownHandler,
                       public Engine::IDragHandler,
                       public Engine::IPointerUpHandler {
public:
    static constexpr int NON_EXISTING_TOUCH = -98765;

    void Awake() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

    int trackedPointerId() const { return _pointerId; }
    // A movement in screen pixels as the offset a drag of that length on the area gives (in heights of the
    // area), so the other ways of aiming turn the turret as far as the same drag would.
    Engine::Vector2 OffsetOfScreenMotion(Engine::Vector2 screenDelta);

private:
    void ReadAreaHeight();

    int _pointerId = NON_EXISTING_TOUCH;
    Engine::RectTransform* _rectTransform = nullptr;
    float _inputAreaHeight = 1;
    Engine::Vector2 _mouseLocalPoint;
};

}  // namespace Quellfort
