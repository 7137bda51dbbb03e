#pragma once
// The machine-gun bullet: direct damage to the enemy it hits, sparks on metal, a puff of what the ground is made
// of on ground, chips off the bare rock of the hills, a splash where it falls into the sea.
#include "game/player/BulletV2Base.h"

namespace Quellfort {

class PlayerGunBulletV2 : public BulletV2Base {
protected:
    std::uint32_t GetHittbleLayerMask() const override;
    void OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider) override;
    void OnSunk(Engine::Vector3 point) override;
};

}  // namespace Quellfort
