#pragma once
// A tank: drives to its target tilted with the ground, swings its hull toward the player and fires single
// shells; its wreck burns.
#include "game/enemies/EnemyGroundUnitBase.h"

namespace Engine {
class ParticleSystem;
class Transform;
}

namespace Quellfort {

class EnemyTank : public EnemyGroundUnitBase {
public:
    EnemyTank() : EnemyGroundUnitBase(true) {}

    Engine::ParticleSystem* muzzleFlash = nullptr;
    Engine::Transform* firePoint = nullptr;
    float bulletSpeed = 100;

    Quellfort::EnemyType EnemyType() const override { return EnemyType::Tank; }

    static constexpr float ExplosionScale = 1.8f;

protected:
    Engine::Routine OnAttack() override;
    void OnDead() override;
};

}  // namespace Quellfort
