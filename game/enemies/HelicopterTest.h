#pragma once
// Developer behaviour for a helicopter test scene: a left click sends the helicopter to the picked point, a
// right click (a second pointer) makes it aim there; the markers show both targets.
#include "engine/core/Component.h"

namespace Quellfort {

class EnemyHelicopter;

class HelicopterTest : public Engine::Component {
public:
    EnemyHelicopter* enemyHelicopter = nullptr;
    Engine::Transform* movingTargetMark = nullptr;
    Engine::Transform* aimingTargetMark = nullptr;

    void Update() override;
};

}  // namespace Quellfort
