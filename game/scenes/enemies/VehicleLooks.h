#pragma once
// Motion that only shows: a tank's turret turning toward the player's position, a sunk landing craft's hull
// going down under the sea, and a soldier's stride kept in step with its pace. Neither moves a collider or changes what the battle logic decides.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class Animator;
class Transform;
}

namespace Quellfort {
class EnemyBase;
}

namespace Quellfort::Scenes {

// Turns `turret` about its local y axis toward the player's position at `degreesPerSecond` (game time), while
// its unit lives; a dead tank's turret stays where it was. The turn is made in drawn frames
// (Runtime::framesDrawn), for all the time since the last one.
class TurretAim : public Engine::Component {
public:
    Engine::Transform* turret = nullptr;
    float degreesPerSecond = 40;

    void Update() override;

private:
    float _unturnedSeconds = 0;  // game time since the turret last turned
    Engine::Weak<const EnemyBase> _unit;  // the tank, once looked up
    bool _unitLookedUp = false;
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
    Engine::Weak<const EnemyBase> _unit;  // the ship, once looked up
    bool _unitLookedUp = false;
};

}  // namespace Quellfort::Scenes

namespace Quellfort::Scenes {

// Keeps a walking soldier's stride in step with the ground it covers: while its animator plays `walkState`
// (and no crossfade runs), the animator's speed is the soldier's horizontal speed over `strideSpeed` (the speed
// the walk clip is made for), within [minimum, maximum]; in every other state it is 1. So a soldier held up in a
// crowd treads slowly rather than sliding or marching on the spot at full pace. The pace is measured in drawn
// frames (Runtime::framesDrawn), over the ground covered since the last one.
class StrideSync : public Engine::Component {
public:
    Engine::Animator* animator = nullptr;
    const char* walkState = "Walk";
    float strideSpeed = 2.4f;
    float minimum = 0.25f;
    float maximum = 1.5f;

    void LateUpdate() override;

private:
    Engine::Vector3 _lastPosition;  // where the soldier stood in the last drawn frame
    bool _hasLastPosition = false;
    float _unmeasuredSeconds = 0;  // game time since then
};

}  // namespace Quellfort::Scenes
