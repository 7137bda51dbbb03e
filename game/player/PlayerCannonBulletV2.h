#pragma once
// The cannon shell: explodes on whatever it hits and damages every enemy within DamageRadius, fully at the
// centre and linearly less towards the edge (the distance measured to the enemy's nearest surface toward its
// pivot).
#include "game/player/BulletV2Base.h"

namespace Quellfort {

class EnemyBase;

class PlayerCannonBulletV2 : public BulletV2Base {
public:
    static constexpr float ExplosionScale = 3.333f;
    static constexpr float SplashScale = 2.5f;

    float DamageRadius = 0;  // set by the cannon, before Fire

protected:
    std::uint32_t GetHittbleLayerMask() const override;
    void OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider) override;
    void OnSunk(Engine::Vector3 point) override;  // a tall splash where the shell falls into the sea

private:
    // Distance from the blast centre used for the damage fall-off (0 for the enemy hit directly).
    float BlastDistance(Engine::Vector3 point, const EnemyBase& enemy, const EnemyBase* direct) const;
};

}  // namespace Quellfort
