#pragma once
// What the position's weapons show of their work, read from the weapons' own state (they change nothing): the
// machine gun's barrel cluster spins while it fires, the cannon's barrel recoils with each shot, and the missile
// launcher's missiles slide into their tubes as the next missile is prepared and are gone when it leaves.
#include "engine/core/Component.h"

namespace Engine {
class Transform;
}

namespace Quellfort {
class WeaponBase;
class AntiaircraftMissileLauncher;
}

namespace Quellfort::Scenes {

// Spins `cluster` about its local z axis: up to `topSpeed` degrees per second while the weapon has fired within
// `spinSeconds`, winding down at `windDown` degrees per second² after.
class RotaryBarrels : public Engine::Component {
public:
    WeaponBase* weapon = nullptr;
    Engine::Transform* cluster = nullptr;
    float topSpeed = 1440;
    float spinUp = 6000;
    float windDown = 1800;
    float spinSeconds = 0.25f;

    float speed() const { return _speed; }
    void Update() override;

private:
    int _lastAmmo = -1;
    float _sinceShot = 1e9f;
    float _speed = 0;
    float _angle = 0;
};

// Kicks `barrel` back `kick` metres along its local -z with each shot and eases it home over `returnSeconds`.
class CannonRecoil : public Engine::Component {
public:
    WeaponBase* weapon = nullptr;
    Engine::Transform* barrel = nullptr;
    float kick = 0.35f;
    float returnSeconds = 0.45f;

    void Start() override;
    void Update() override;

private:
    int _lastAmmo = -1;
    float _sinceShot = 1e9f;
    float _restZ = 0;
};

// Moves `load` (the missiles in the tubes) from `hiddenZ` to its loaded place as the launcher's preparation
// runs, and hides it from the moment a missile leaves until the preparation starts again.
class MissileLoad : public Engine::Component {
public:
    AntiaircraftMissileLauncher* launcher = nullptr;
    Engine::Transform* load = nullptr;
    float hiddenZ = -0.9f;

    void Start() override;
    void Update() override;

private:
    float _loadedZ = 0;
};

}  // namespace Quellfort::Scenes
