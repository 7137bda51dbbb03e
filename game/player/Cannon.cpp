/*
 * Fires one shell per shot: the barrel's own Fire runs first, then a pooled shell is launched
 * towards the target, then the shot sound plays. Without a barrel nothing happens at all; without
 * a factory only the shell is left out.
 */
#include "game/player/Cannon.h"

#include "engine/core/GameObject.h"
#include "game/player/BulletFactory.h"
#include "game/player/GunBarrel.h"
#include "game/player/PlayerCannonBulletV2.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

void Cannon::OnFire(Engine::Vector3 targetPosition) {
    GunBarrel* barrel = gunBarrel.Get();
    if (!barrel) return;
    barrel->Fire();
    Engine::GameObject* firePoint = barrel->firePoint.Get();
    // Falls back to the barrel's own position when it has no fire point.
    Engine::Vector3 position = firePoint ? firePoint->transform().position() : barrel->transform().position();
    Engine::Vector3 direction = DirectionTo(position, targetPosition);
    if (auto* factory = BulletFactory::Instance()) {
        PlayerCannonBulletV2& shell = factory->CreatePlayerCannonBulletV2();
        // A reused shell may still hold an earlier shot's values, so both are written before each
        // Fire.
        shell.DamageValue = static_cast<float>(BulletDamageValue);
        shell.DamageRadius = BulletDamageRadius;
        shell.Fire(position, direction * bulletSpeed);
    }
    if (auto* sound = GameSound::Instance()) sound->PlayPlayerCannonShot();
}

}  // namespace Quellfort
