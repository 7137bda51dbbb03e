#pragma once
// A health bar floating above a damaged enemy and facing the camera; hidden while the enemy is unhurt or
// dead. It refreshes late in every frame, after the camera has moved.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {
class Image;
}

namespace Quellfort {

class Health;

class WorldspaceHealthBar : public Engine::Component {
public:
    // The bar's world-space canvas (a child of the enemy); its local position in the template gives
    // the height above the enemy (y) and the shift toward the camera's forward axis (z).
    Engine::Transform* healthBarPivot = nullptr;
    // The bar's fill image (horizontal fill).
    Engine::Image* hpBarImage = nullptr;

    void Start() override;
    void LateUpdate() override;

private:
    void Refresh();

    Health* _health = nullptr;
    Engine::Vector3 _healthBarPivotOffset;
};

}  // namespace Quellfort
