#pragma once
// The base of every enemy: turns damage into death (events, routines stopped, the kind's own death reaction,
// the wreck removed 10 s later), lets an enemy leave the battle without dying, reports living enemies and
// kills to the play state, and fires enemy bullets at the player's camera with a random angular error.
//
// Note for derived classes: inside a class derived from EnemyBase the name `EnemyType` alone means the member
// function below; write `Quellfort::EnemyType` for the enumeration type (`EnemyType::Soldier` still works).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/EnemyType.h"
#include "game/enemies/EnemyBulletSource.h"

namespace Engine {
class ParticleSystem;
}

namespace Quellfort {

class Health;

class EnemyBase : public Engine::Component {
public:
    // The enemy is a metal vehicle (player bullets pick the metal or the flesh hit effect by it).
    bool metal = false;
    // The enemy's hit points, a component of the same object (set by the template builder).
    Health* health = nullptr;
    // Raised when the enemy dies and when it disappears (a paratrooper raises it twice: listeners tolerate it).
    Engine::Event<> FadeAway;

    // Damage carried by each bullet the enemy fires; set by the factory after creation.
    float BulletDamageValue() const { return _bulletDamageValue; }
    void SetBulletDamageValue(float value) { _bulletDamageValue = value; }

    // The kind of this enemy.
    virtual Quellfort::EnemyType EnemyType() const = 0;

    // Applies damage; false (and nothing happens) when already dead. The killing hit raises the health's
    // Damaged and Changed, then FadeAway, stops every routine, calls OnDead and destroys the object 10 s later.
    bool Damage(float damageValue);
    // Dead health, or no health at all.
    bool IsDead() const;

    // Seconds a dead enemy's body or wreck stays in the scene.
    static constexpr float WreckLifetime = 10.0f;

protected:
    // The kind's reaction to its death (counting the kill, explosion, stopping movement).
    virtual void OnDead() = 0;

    // Raises FadeAway and destroys the enemy's object at once, counting no kill.
    void Disappear();
    void IncreaseEnemyLivingCount(int count);
    // Counts kills in the play state; the kind must be Soldier, Tank, Helicopter or Plane.
    void KillEnemy(Quellfort::EnemyType enemyType, int count);
    // Plays the muzzle flash and fires one bullet of the kind (from the scene's EnemyBulletSource) from firePoint
    // toward the player's camera, turned by up to errorRange degrees about the world x and y axes. The muzzle
    // flash may be null.
    void Fire(Engine::Transform& firePoint, Engine::ParticleSystem* muzzleFlashEffect, EnemyBulletSource::Kind bullet,
              float errorRange, float bulletSpeed, float bulletDamageValue);

private:
    float _bulletDamageValue = 0;
};

}  // namespace Quellfort
