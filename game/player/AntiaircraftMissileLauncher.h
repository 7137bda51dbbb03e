#pragma once
// The position's anti-aircraft missile launcher: after a long preparation it fires a homing missile at the
// flying enemy (helicopter or plane) closest to the centre of the player's view. The player advances the
// preparation timer and reads the button.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
}

namespace Quellfort {

class AntiaircraftMissile;
class EnemyBase;

class AntiaircraftMissileLauncher : public Engine::Component {
public:
    static constexpr float LIMIT_FORWARD_DISTANCE = 10;  // targets must lie this far ahead along the view

    float baseCoolDownDuration = 30;  // preparation time before the ability bonus
    Engine::TemplateOf<AntiaircraftMissile> missilePrefab;
    Engine::Weak<Engine::GameObject> missileFirePoint;
    int damageValue = 200;

    // actual preparation = base / (1 + ratio); the timer starts full, so the first missile needs a whole
    // preparation.
    void Init(float prepareSpeedUpRatio);
    // Counts the preparation down by the frame time.
    void UpdateCoolDown();
    bool IsCoolDown() const { return _coolDownTimer <= 0; }
    // 1 right after a launch, 0 when ready.
    float CoolDownRatio() const;
    // False when not prepared or no air enemy is in view; otherwise fires at the chosen one.
    bool TryLaunchMissile();

    float CoolDownTimer() const { return _coolDownTimer; }
    float ActualCoolDownDuration() const { return _actualCoolDownDuration; }

private:
    bool TryFindMissileAttackTargetAirEnemy(EnemyBase*& airEnmey) const;
    bool CheckMissileCanAttack(Engine::Vector3 enemyWorldPosition, float limitForwardDistance,
                               float& angleBetween) const;
    void FireMissile(EnemyBase& targetEnemy);

    float _actualCoolDownDuration = 0;
    float _coolDownTimer = 0;
};

}  // namespace Quellfort
