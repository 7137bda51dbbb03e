/*
 * Resolves a bullet's impact by the layer it struck: an enemy takes the full rounded damage, while
 * ground and cover only get a hit effect. Other layers in the mask produce nothing.
 */
#include "game/player/PlayerGunBulletV2.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "game/core/GameConfig.h"
#include "game/core/BattleEvents.h"
#include "game/enemies/EnemyBase.h"
#include "game/player/BulletHitEffectFactory.h"
#include "game/player/EnemyLookup.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

// The same mask as the player's aim ray, so the bullet can strike what the aim point was found on.
std::uint32_t PlayerGunBulletV2::GetHittbleLayerMask() const { return GameConfig::MASK_AIM(); }

void PlayerGunBulletV2::OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider) {
    int layer = collider.layer();
    auto* effects = BulletHitEffectFactory::Instance();
    if (layer == GameConfig::LAYER_ENAMY()) {
        auto* events = BattleEvents::Instance();
        // Raised before the enemy is looked up, so it does not depend on damage being dealt;
        // DamageDealt below needs Damage to return true.
        if (events) events->EnemyHit();
        EnemyBase* enemy = EnemyOfCollider(collider);
        if (!enemy) return;
        int damage = Engine::Mathf::RoundToInt(DamageValue);
        if (enemy->Damage(static_cast<float>(damage)) && events) events->DamageDealt(point, damage);
        // Read after the damage, so the enemy object must outlive the Damage call even when the
        // hit kills it.
        if (enemy->metal) {
            if (auto* sound = GameSound::Instance()) sound->PlayBulletHitMetal(point);
            if (effects) effects->SpawnBulletHitMetalEnemyEffect(point, normal);
        }
    } else if (layer == GameConfig::LAYER_GROUND()) {
        if (effects) effects->SpawnSandHitEffect(point, normal);
    } else if (layer == GameConfig::LAYER_MOUNTING()) {
        if (effects) effects->SpawnRockHitEffect(point, normal);
    }
}

void PlayerGunBulletV2::OnSunk(Engine::Vector3 point) {
    if (auto* effects = BulletHitEffectFactory::Instance()) effects->SpawnWaterHitEffect(point, 1);
}

}  // namespace Quellfort
