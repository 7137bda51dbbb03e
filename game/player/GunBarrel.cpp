/*
 * Plays a barrel's muzzle flash, or does nothing when none is attached.
 */
#include "game/player/GunBarrel.h"

#include "engine/render/ParticleSystem.h"

namespace Quellfort {

void GunBarrel::Fire() {
    if (auto* flash = muzzleFlash.Get()) flash->Play();
}

}  // namespace Quellfort
