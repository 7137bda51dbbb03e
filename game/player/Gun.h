#pragma once
// The machine gun: several barrels that fire in turn, one bullet per shot.
#include <vector>

#include "engine/core/Weak.h"
#include "game/player/WeaponBase.h"

namespace Quellfort {

class GunBarrel;

class Gun : public WeaponBase {
public:
    std::vector<Engine::Weak<GunBarrel>> gunBarrels;  // fired in this order, cyclically
    float bulletSpeed = 100;
    float baseBulletDamageValue = 1;
    int BulletDamageValue = 0;  // after the power bonus, set by the player's Init


protected:
    void OnFire(Engine::Vector3 targetPosition) override;

private:
    void FireBullet(Engine::Vector3 position, Engine::Vector3 targetPosition);

    int _gunBarrelIndex = 0;
};

}  // namespace Quellfort
