/*
 * Supplies the soldier's arrival, burst and death steps to the ground-unit base; the animator is
 * optional, and the soldier's own transform stands in for a missing fire point.
 */
#include "game/enemies/EnemySoldier.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

namespace {

// Degrees of random error of each shot.
constexpr float ShotErrorRange = 1.0f;
// The death animation forced by a deadly landing.
constexpr int FallDeathNum = 2;

}  // namespace

void EnemySoldier::OnArrive() {
    if (animator) animator->SetBool("Arrived", true);
}

Engine::Routine EnemySoldier::OnAttack() {
    if (animator) animator->SetTrigger("Attack");
    Engine::Transform& muzzle = firePoint ? *firePoint : transform();
    if (GameSound* sound = GameSound::Instance()) sound->PlayerEnmeySoliderGunShot(muzzle.position());
    // The wait comes before each shot, so the bullets leave about 0.1, 0.2 and 0.3 s after the
    // trigger, under a single burst sound.
    for (int i = 0; i < BurstBulletCount; ++i) {
        co_await Engine::WaitSeconds{BurstBulletInterval};
        Fire(muzzle, muzzleFlash, EnemyBulletSource::Kind::Gun, ShotErrorRange, bulletSpeed, BulletDamageValue());
    }
}

void EnemySoldier::OnDead() {
    EnemyGroundUnitBase::OnDead();
    KillEnemy(EnemyType::Soldier, 1);
    int deathNum = _fixedDeathNum ? *_fixedDeathNum : Engine::Random::Range(1, 5);
    if (animator) {
        animator->SetInteger("DeathNum", deathNum);
        animator->SetBool("Dead", true);
    }
    if (GameSound* sound = GameSound::Instance()) sound->PlaySoldierDie(transform().position());
    DestroyColliders();
}

void EnemySoldier::FallDamage(float damageValue) {
    // OnDead uses this number if Damage kills the soldier within the call; the reset then returns
    // a survivor's later death to a random animation.
    _fixedDeathNum = FallDeathNum;
    Damage(damageValue);
    _fixedDeathNum.reset();
}

}  // namespace Quellfort
