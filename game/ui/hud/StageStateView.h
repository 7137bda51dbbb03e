#pragma once
// The stage's completion in percent and the kill count, redrawn every frame.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class Text;
}

namespace Quellfort {

class StageStateView : public Engine::Component {
public:
    Engine::Weak<Engine::Text> completeProgressText;
    Engine::Weak<Engine::Text> killEnemyCountText;

    void Update() override;
};

}  // namespace Quellfort
