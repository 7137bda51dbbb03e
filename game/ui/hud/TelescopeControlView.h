#pragma once
// The telescope switch and its magnification slider (shown only while the telescope is on).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace Engine {
class Text;
class Slider;
}  // namespace Engine

namespace Quellfort {

class TelescopeControlView : public Engine::Component {
public:
    Engine::Weak<Engine::Text> telescopeText;
    Engine::Weak<Engine::Slider> magnificationSlider;

    void OnClick();
    void Refresh();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::EventHandlerId _sliderHandler = 0;
};

}  // namespace Quellfort
