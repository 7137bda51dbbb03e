#pragma once
// The pressed look of an on-screen game button: it shrinks to 85 % while pressed.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {
class RectTransform;
}

namespace Quellfort {

class CommonGameInputButtonView : public Engine::Component,
                                  public Engine::IPointerDownHandler,
                                  public Engine::IPointerUpHandler {
public:
    void Awake() override;
    void OnPointerDown(Engine::PointerEventData&) override { SetHoving(true); }
    void OnPointerUp(Engine::PointerEventData&) override { SetHoving(false); }
    void SetHoving(bool isHoving);
    // Whether any current touch lies on the button.
    bool CheckTouchHoving();

private:
    Engine::Vector3 _originalScale = Engine::Vector3::one();
    Engine::Vector3 _pressedScale = Engine::Vector3::one() * 0.85f;
    Engine::RectTransform* _rectTransform = nullptr;
    bool _isHoving = false;
};

}  // namespace Quellfort
