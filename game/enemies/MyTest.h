#pragma once
// Developer behaviour of a test interface: logs a line whenever its test button is clicked.
#include "engine/core/Component.h"

namespace Engine {
class Button;
}

namespace Quellfort {

class MyTest : public Engine::Component {
public:
    static constexpr const char* ClickedLine = "按下了按钮 testButton";

    Engine::Button* testButton = nullptr;

    void Awake() override;
};

}  // namespace Quellfort
