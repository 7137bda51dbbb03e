#include "game/enemies/EnemyBase.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayService.h"
#include "game/enemies/Health.h"
#include "game/player/BulletV2Base.h"
#include "game/player/Player.h"

namespace Quellfort {

bool EnemyBase::IsDead() const { return !health || health->Dead(); }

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
                     const BulletGenerator& bulletGenerator, float errorRange, float bulletSpeed,
                     float bulletDamageValue) {
    if (muzzleFlashEffect) muzzleFlashEffect->Play();
    Engine::Vector3 origin = firePoint.position();
    Player* player = Player::Instance();
    Engine::Vector3 toCamera = player ? player->GetCameraPosition() - origin : firePoint.forward();
    Engine::Vector3 d = toCamera.Magnitude() > 0.00001f ? toCamera.Normalized() : Engine::Vector3::zero();
    float a = Engine::Random::Range(-1.0f, 1.0f) * errorRange;
    float b = Engine::Random::Range(-1.0f, 1.0f) * errorRange;
    Engine::Vector3 dir = Engine::Quaternion::Euler(a, b, 0) * d;
    BulletV2Base* bullet = bulletGenerator ? bulletGenerator() : nullptr;
    if (!bullet) return;  // no bullet factory in this scene
    bullet->DamageValue = bulletDamageValue;
    bullet->Fire(origin, dir * bulletSpeed);
}

}  // namespace Quellfort
