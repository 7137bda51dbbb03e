#pragma once
// A bullet or shell fired by an enemy: damages the player's position when it hits a collider on the "Player"
// layer (the shield may cancel it); flies through cover, stops on ground and scenery.
#include "game/player/BulletV2Base.h"

namespace Quellfort {

class CommonEnemyBulletV2 : public BulletV2Base {
public:
    bool hasExplosion = false;  // a small explosion on the player instead of a metal spark

protected:
    std::uint32_t GetHittbleLayerMask() const override;
    void OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider) override;
};

}  // namespace Quellfort
