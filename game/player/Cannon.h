#pragma once
// The cannon: one barrel whose shells explode with splash damage.
#include "engine/core/Weak.h"
#include "game/player/WeaponBase.h"

namespace Quellfort {

class GunBarrel;

class Cannon : public WeaponBase {
public:
    Engine::Weak<GunBarrel> gunBarrel;
    float bulletSpeed = 100;
    float baseBulletDamageValue = 1;    // at the centre of the blast, before the power bonus
    float baseBulletDamageRadius = 10;  // before the power bonus
    int BulletDamageValue = 0;          // set by the player's Init
    float BulletDamageRadius = 0;       // set by the player's Init

protected:
    void OnFire(Engine::Vector3 targetPosition) override;
};

}  // namespace Quellfort
