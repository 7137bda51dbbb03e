/*
 * Takes an enemy from damage to death and sends its shots to the bullet source. Damage runs the
 * whole death sequence and leaves the kind's own reaction to OnDead, whereas Disappear skips
 * OnDead and so leaves no wreck. Living counts and kills go straight to the GamePlayService.
 */
#include "game/enemies/EnemyBase.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/PlayerPresence.h"
#include "game/enemies/Health.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

bool EnemyBase::IsDead() const { return !health || health->Dead(); }

// The killing hit also returns true. Routines are stopped before OnDead, so a routine started
// there is not cut off by this call.
bool EnemyBase::Damage(float damageValue) {
    if (IsDead()) return false;
    health->Damage(damageValue);
    if (!health->Dead()) return true;
    FadeAway.Raise();
    StopAllRoutines();
    OnDead();
    Engine::Destroy(&gameObject(), WreckLifetime);
    return true;
}

void EnemyBase::Disappear() {
    FadeAway.Raise();
    Engine::Destroy(&gameObject());
}

void EnemyBase::IncreaseEnemyLivingCount(int count) {
    GameManager::Instance().GamePlayService().IncreaseLivingCount(count);
}

void EnemyBase::KillEnemy(Quellfort::EnemyType enemyType, int count) {
    GameManager::Instance().GamePlayService().KillEnemy(enemyType, count);
}

void EnemyBase::Fire(Engine::Transform& firePoint, Engine::ParticleSystem* muzzleFlashEffect,
                     EnemyBulletSource::Kind bullet, float errorRange, float bulletSpeed, float bulletDamageValue) {
    if (muzzleFlashEffect) muzzleFlashEffect->Play();
    Engine::Vector3 origin = firePoint.position();
    const PlayerPresence* player = PlayerPresence::Current();
    // Without a player the shot goes straight along the fire point.
    Engine::Vector3 toCamera = player ? player->CameraPosition() - origin : firePoint.forward();
    Engine::Vector3 d = toCamera.Magnitude() > 0.00001f ? toCamera.Normalized() : Engine::Vector3::zero();
    // The two errors are drawn separately: with errorRange 2, draws of 0.5 and -1 turn the shot by
    // 1 and -2 degrees.
    float a = Engine::Random::Range(-1.0f, 1.0f) * errorRange;
    float b = Engine::Random::Range(-1.0f, 1.0f) * errorRange;
    Engine::Vector3 dir = Engine::Quaternion::Euler(a, b, 0) * d;
    EnemyBulletSource* source = EnemyBulletSource::Current();
    if (!source) return;  // no bullet factory in this scene
    source->FireEnemyBullet(bullet, origin, dir * bulletSpeed, bulletDamageValue);
}

}  // namespace Quellfort
