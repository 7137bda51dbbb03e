/*
 * Resolves a shell's impact: it raises the explosion, gathers the colliders in the blast radius,
 * reduces them to distinct enemies and damages each by its distance from the blast. The enemy
 * struck directly counts as distance 0. A shell that sinks makes only a splash.
 */
#include "game/player/PlayerCannonBulletV2.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameConfig.h"
#include "game/core/BattleEvents.h"
#include "game/enemies/EnemyBase.h"
#include "game/player/BulletHitEffectFactory.h"
#include "game/player/EnemyLookup.h"

namespace Quellfort {

std::uint32_t PlayerCannonBulletV2::GetHittbleLayerMask() const { return GameConfig::MASK_AIM(); }

void PlayerCannonBulletV2::OnHit(Engine::Vector3 point, Engine::Vector3, Engine::Collider& collider) {
    auto* events = BattleEvents::Instance();
    if (events) events->SmallExplosion(point, ExplosionScale);
    auto* world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    // A radius of 0 still explodes visibly but harms nobody; this also keeps the division by
    // DamageRadius below valid.
    if (!world || DamageRadius <= 0) return;
    std::vector<Engine::Collider*> inRadius =
        world->OverlapSphere(point, DamageRadius, GameConfig::MASK_ENEMY(), Engine::QueryTriggers::Collide);
    if (inRadius.empty()) return;
    if (events) events->EnemyHit();

    // One enemy may own several colliders, so duplicates are dropped to damage it once per blast.
    std::vector<EnemyBase*> enemies;
    for (Engine::Collider* c : inRadius) {
        EnemyBase* enemy = EnemyOfCollider(*c);
        if (enemy && std::find(enemies.begin(), enemies.end(), enemy) == enemies.end()) enemies.push_back(enemy);
    }
    const EnemyBase* direct = collider.layer() == GameConfig::LAYER_ENAMY() ? EnemyOfCollider(collider) : nullptr;
    for (EnemyBase* enemy : enemies) {
        float d = BlastDistance(point, *enemy, direct);
        // With damage 10 and radius 8, a distance of 4 gives 10 * (1 - 0.5) = 5; from 8 on the
        // result is 0.
        int damage = Engine::Mathf::RoundToInt(DamageValue * (1 - Engine::Mathf::Clamp01(d / DamageRadius)));
        if (enemy->Damage(static_cast<float>(damage)) && events)
            events->DamageDealt(enemy->transform().position(), damage);
    }
}

void PlayerCannonBulletV2::OnSunk(Engine::Vector3 point) {
    if (auto* effects = BulletHitEffectFactory::Instance()) effects->SpawnWaterHitEffect(point, SplashScale);
}

float PlayerCannonBulletV2::BlastDistance(Engine::Vector3 point, const EnemyBase& enemy,
                                          const EnemyBase* direct) const {
    if (&enemy == direct) return 0;
    Engine::Vector3 pivot = enemy.transform().position();
    Engine::Vector3 toPivot = pivot - point;
    float pivotDistance = toPivot.Magnitude();
    // A blast exactly on the pivot has no direction, and the division below would be by zero.
    if (pivotDistance <= 0) return 0;
    auto* world = Engine::Runtime::Current().GetService<Engine::PhysicsWorld>();
    // The world is used unchecked because OnHit, the caller, has already returned without one.
    auto hit = world->Raycast(point, toPivot / pivotDistance, DamageRadius, GameConfig::MASK_ENEMY(),
                              Engine::QueryTriggers::Collide);
    // If the ray misses, the pivot distance stands in, and a pivot beyond the radius then yields
    // no damage.
    return hit ? Engine::Vector3::Distance(point, hit->point) : pivotDistance;
}

}  // namespace Quellfort
