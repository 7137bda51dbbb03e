#pragma once
// A foot soldier: walks to its target, then fires bursts of three bullets at the player; on death it plays one
// of four death animations and loses its colliders.
#include <optional>

#include "game/enemies/EnemyGroundUnitBase.h"

namespace Engine {
class Animator;
class ParticleSystem;
class Transform;
}

namespace Quellfort {

class EnemySoldier : public EnemyGroundUnitBase {
public:
    EnemySoldier() : EnemyGroundUnitBase(false) {}

    // Parameters: "Arrived" (bool), "Attack" (trigger), "DeathNum" (int 1..4), "Dead" (bool).
    Engine::Animator* animator = nullptr;
    Engine::ParticleSystem* muzzleFlash = nullptr;
    float bulletSpeed = 100;
    Engine::Transform* firePoint = nullptr;

    Quellfort::EnemyType EnemyType() const override { return EnemyType::Soldier; }

    // Damage from a hard landing (the paratrooper's fall); a soldier killed by it plays death animation 2.
    void FallDamage(float damageValue);

    static constexpr int BurstBulletCount = 3;
    static constexpr float BurstBulletInterval = 0.1f;

protected:
    void OnArrive() override;
    Engine::Routine OnAttack() override;
    void OnDead() override;

private:
    std::optional<int> _fixedDeathNum;
};

}  // namespace Quellfort
