#pragma once
// Motion that only shows: a tank's turret turning toward the player's position, and a sunk landing craft's hull
// going down under the sea. Neither moves a collider or changes what the battle logic decides.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {
class Transform;
}

namespace Quellfort {
class EnemyBase;
}

namespace Quellfort::Scenes {

// Turns `turret` about its local y axis toward the player's position at `degreesPerSecond` (game time), while
// its unit lives; a dead tank's turret stays where it was.
class TurretAim : public Engine::Component {
public:
    Engine::Transform* turret = nullptr;
    float degreesPerSecond = 40;

    void Update() override;
};

// Once its unit is dead, waits `delaySeconds` and then lowers `hull` (the visible ship: hull, bridge, door)
// at `sinkSpeed` metres per second while it lists to `listDegrees` about its length, down to `depth` metres.
class WreckSinking : public Engine::Component {
public:
    Engine::Transform* hull = nullptr;
    float delaySeconds = 1.0f;
    float sinkSpeed = 0.5f;
    float listDegrees = 14;
    float depth = 6;

    void Update() override;

private:
    float _deadSeconds = 0;
    Engine::Vector3 _restPosition;
};

}  // namespace Quellfort::Scenes
