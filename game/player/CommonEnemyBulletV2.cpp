/*
 * Supplies the layer mask for the base class's sweep and decides what a hit does. A hit on the
 * player layer first shows its explosion or its spark and sound, then passes DamageValue to the
 * player.
 */
#include "game/player/CommonEnemyBulletV2.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GameConfig.h"
#include "game/core/BattleEvents.h"
#include "game/player/BulletHitEffectFactory.h"
#include "game/player/Player.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

std::uint32_t CommonEnemyBulletV2::GetHittbleLayerMask() const { return GameConfig::MASK_ENMEY_BULLET_HIT(); }

void CommonEnemyBulletV2::OnHit(Engine::Vector3 point, Engine::Vector3 normal, Engine::Collider& collider) {
    // Hits on other layers still end the flight, because the base recycles the projectile after
    // OnHit returns; they just cause no effect or damage.
    if (collider.layer() != GameConfig::LAYER_PLAYER()) return;
    if (hasExplosion) {
        if (auto* events = BattleEvents::Instance()) events->SmallExplosion(point, 1);
    } else {
        if (auto* sound = GameSound::Instance()) sound->PlayBulletHitMetal(point);
        if (auto* effects = BulletHitEffectFactory::Instance()) effects->SpawnMetalHitEffect(point, normal);
    }
    if (auto* player = Player::Instance()) player->Damage(DamageValue);
}

}  // namespace Quellfort
