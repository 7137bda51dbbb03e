/*
 * Turns one request to fire into one bullet: a rotating index picks the barrel, the barrel
 * flashes, and the bullet leaves its muzzle toward the target with the damage stored beforehand.
 */
#include "game/player/Gun.h"

#include "engine/core/GameObject.h"
#include "game/player/BulletFactory.h"
#include "game/player/BulletV2Base.h"
#include "game/player/GunBarrel.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

void Gun::OnFire(Engine::Vector3 targetPosition) {
    if (gunBarrels.empty()) return;
    // The index outlives the call, so it may point past the end if the list has shrunk since.
    if (_gunBarrelIndex >= static_cast<int>(gunBarrels.size())) _gunBarrelIndex = 0;
    GunBarrel* barrel = gunBarrels[static_cast<std::size_t>(_gunBarrelIndex)].Get();
    _gunBarrelIndex = (_gunBarrelIndex + 1) % static_cast<int>(gunBarrels.size());
    // The index has already moved on, so a missing barrel costs only this shot: with three
    // barrels, 2 is followed by (2 + 1) % 3 = 0.
    if (!barrel) return;
    barrel->Fire();
    Engine::GameObject* firePoint = barrel->firePoint.Get();
    FireBullet(firePoint ? firePoint->transform().position() : barrel->transform().position(), targetPosition);
}

void Gun::FireBullet(Engine::Vector3 position, Engine::Vector3 targetPosition) {
    Engine::Vector3 direction = DirectionTo(position, targetPosition);
    if (auto* factory = BulletFactory::Instance()) {
        BulletV2Base& bullet = factory->CreatePlayerBulletV2();
        bullet.DamageValue = static_cast<float>(BulletDamageValue);
        bullet.Fire(position, direction * bulletSpeed);
    }
    if (auto* sound = GameSound::Instance()) sound->PlayPlayerGunShot();
}

}  // namespace Quellfort
