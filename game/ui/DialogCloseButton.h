#pragma once
// A button that closes the dialog it sits in: a click closes the Dialog on the button's direct parent. A button
// placed deeper inside the window does nothing.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Quellfort {

class DialogCloseButton : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    Engine::EventHandlerId _clickHandler = 0;
};

}  // namespace Quellfort
