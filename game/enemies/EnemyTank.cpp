/*
 * Gives the ground-unit base a tank's attack, one shell per call, and a death that counts one kill
 * before the wreck explodes.
 */
#include "game/enemies/EnemyTank.h"

#include "engine/core/GameObject.h"
#include "game/enemies/Explosion.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

namespace {

constexpr float ShotErrorRange = 1.0f;

}  // namespace

Engine::Routine EnemyTank::OnAttack() {
    Engine::Transform& muzzle = firePoint ? *firePoint : transform();
    Fire(muzzle, muzzleFlash, EnemyBulletSource::Kind::Tank, ShotErrorRange, bulletSpeed, BulletDamageValue());
    if (GameSound* sound = GameSound::Instance()) sound->PlayerEnmeyTankGunShot(muzzle.position());
    // The shell has already left by now; this co_await is what makes the function a coroutine, as
    // its return type requires.
    co_await Engine::NextFrame{};
}

void EnemyTank::OnDead() {
    EnemyGroundUnitBase::OnDead();
    KillEnemy(EnemyType::Tank, 1);
    if (Explosion* explosion = GetComponent<Explosion>()) explosion->ExplodeBig(ExplosionScale);
}

}  // namespace Quellfort
