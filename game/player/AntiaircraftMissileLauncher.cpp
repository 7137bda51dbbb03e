/*
 * Counts down a preparation time and, once it is over, launches a missile at the air enemy nearest
 * the view's centre. TryLaunchMissile ties the parts together: it checks the timer, searches the
 * factory's helicopters and planes, and fires at the one with the smallest angle to the camera's
 * forward direction. Init has to come first, since until then both times are 0 and the launcher
 * counts as ready.
 */
#include "game/player/AntiaircraftMissileLauncher.h"

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyFactory.h"
#include "game/player/AntiaircraftMissile.h"
#include "game/player/BulletFactory.h"

namespace Quellfort {

void AntiaircraftMissileLauncher::Init(float prepareSpeedUpRatio) {
    // A base of 30 with a ratio of 0.5 gives 30 / 1.5 = 20. The ratio must stay above -1.
    _actualCoolDownDuration = baseCoolDownDuration / (1 + prepareSpeedUpRatio);
    _coolDownTimer = _actualCoolDownDuration;
}

void AntiaircraftMissileLauncher::UpdateCoolDown() {
    if (_coolDownTimer > 0) _coolDownTimer -= Engine::Time::DeltaTime();
}

float AntiaircraftMissileLauncher::CoolDownRatio() const {
    if (_actualCoolDownDuration <= 0) return 0;  // not initialised yet
    return Engine::Mathf::Clamp01(_coolDownTimer / _actualCoolDownDuration);
}

bool AntiaircraftMissileLauncher::TryLaunchMissile() {
    if (!IsCoolDown()) return false;
    EnemyBase* target = nullptr;
    // A failed search leaves the timer run down, so the next call may try again at once.
    if (!TryFindMissileAttackTargetAirEnemy(target)) return false;
    FireMissile(*target);
    return true;
}

bool AntiaircraftMissileLauncher::TryFindMissileAttackTargetAirEnemy(EnemyBase*& airEnmey) const {
    airEnmey = nullptr;
    auto* factory = EnemyFactory::Instance();
    if (!factory) return false;
    // Above the 180 degrees an angle can reach, so the first candidate is always taken.
    float smallestAngle = 360;
    for (EnemyBase* enemy : factory->GetEnemies({EnemyType::Helicopter, EnemyType::Plane})) {
        float angle = 0;
        if (!enemy || !CheckMissileCanAttack(enemy->transform().position(), LIMIT_FORWARD_DISTANCE, angle)) continue;
        if (angle < smallestAngle) {
            smallestAngle = angle;
            airEnmey = enemy;
        }
    }
    return airEnmey != nullptr;
}

bool AntiaircraftMissileLauncher::CheckMissileCanAttack(Engine::Vector3 enemyWorldPosition,
                                                        float limitForwardDistance, float& angleBetween) const {
    angleBetween = 0;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return false;
    Engine::Vector3 viewport = camera->WorldToViewportPoint(enemyWorldPosition);
    if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) return false;
    Engine::Vector3 forward = camera->transform().forward();
    Engine::Vector3 d = enemyWorldPosition - camera->transform().position();
    // Strict, so an enemy exactly 10 ahead is refused; one behind the camera gives a negative
    // product and fails too.
    if (!(Engine::Vector3::Dot(forward, d) > limitForwardDistance)) return false;
    angleBetween = d.Magnitude() * forward.Magnitude() < 1e-15f ? 0 : Engine::Vector3::Angle(d, forward);
    return true;
}

void AntiaircraftMissileLauncher::FireMissile(EnemyBase& targetEnemy) {
    BulletFactory* bullets = BulletFactory::Instance();
    Engine::GameObject* bulletParent = bullets ? bullets->bulletParent.Get() : nullptr;
    Engine::Transform* parent = bulletParent ? &bulletParent->transform() : nullptr;
    Engine::GameObject* firePoint = missileFirePoint.Get();
    Engine::Vector3 start = firePoint ? firePoint->transform().position() : transform().position();
    if (missilePrefab) {
        AntiaircraftMissile& missile = Engine::Instantiate(missilePrefab, parent);
        missile.Fire(start, targetEnemy.gameObject());
        // Set after Fire yet in time, as the damage is read only when Update finds a hit.
        missile.DamageValue = damageValue;
    }
    _coolDownTimer = _actualCoolDownDuration;
}

}  // namespace Quellfort
