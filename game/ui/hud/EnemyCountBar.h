#pragma once
// The share of the stage's enemies not yet destroyed, redrawn every frame.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class Image;
}

namespace Quellfort {

class EnemyCountBar : public Engine::Component {
public:
    Engine::Weak<Engine::Image> barImage;

    void Update() override;
};

}  // namespace Quellfort
