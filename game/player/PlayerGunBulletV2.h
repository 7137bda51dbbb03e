#pragma once
// The machine-gun bullet: direct damage to the enemy it hits, sparks on metal, sand puffs on ground and cover.
#include "game/player/BulletV2Base.h"

namespace Quellfort {

class PlayerGunBulletV2 : public BulletV2Base {
protected:
    std::uint32_t GetHittbleLayerMask() const override;
    void OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider) override;
};

}  // namespace Quellfort
