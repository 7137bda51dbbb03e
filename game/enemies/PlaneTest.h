#pragma once
// Developer behaviour for a plane test scene: switches the plane's own routines off and sends it to the point
// picked by each left click, where it circles by its normal flight rules.
#include "engine/core/Component.h"

namespace Quellfort {

class EnemyPlane;

class PlaneTest : public Engine::Component {
public:
    EnemyPlane* enemyPlane = nullptr;
    Engine::Transform* movingTargetMark = nullptr;

    void Awake() override;
    void Update() override;
};

}  // namespace Quellfort
