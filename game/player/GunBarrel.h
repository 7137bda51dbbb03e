#pragma once
// One barrel of a weapon: the muzzle point projectiles start from and its muzzle flash.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

namespace Quellfort {

class GunBarrel : public Engine::Component {
public:
    Engine::Weak<Engine::GameObject> firePoint;       // at the muzzle; projectiles start here
    Engine::Weak<Engine::ParticleSystem> muzzleFlash;

    // Plays the muzzle flash (the weapons play it directly; kept for scene tools).
    void Fire();
};

}  // namespace Quellfort
