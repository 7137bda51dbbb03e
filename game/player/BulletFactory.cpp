/*
 * Each Create method goes through FromPool, which pairs a key with a template and asks the pool
 * for an instance under bulletParent. Awake publishes the component through Instance() and
 * registers it as a bullet source; OnDestroy undoes both. Enemy shots come in through
 * FireEnemyBullet, which picks the projectile, sets its damage and launches it.
 */
#include "game/player/BulletFactory.h"

#include "engine/core/GameObject.h"
#include "game/core/PrefabPool.h"
#include "game/player/CommonEnemyBulletV2.h"
#include "game/player/PlayerCannonBulletV2.h"
#include "game/player/PlayerGunBulletV2.h"

namespace Quellfort {

BulletFactory* BulletFactory::_instance = nullptr;

namespace {

template <typename T>
T& FromPool(const Engine::Weak<Kiv::Common::PrefabPool>& pool, const char* key, const Engine::TemplateOf<T>& prefab,
            const Engine::Weak<Engine::GameObject>& parent) {
    // A missing parent is accepted and passed on as null, while a missing pool throws.
    Engine::Transform* parentTransform = parent ? &parent->transform() : nullptr;
    if (!pool) throw std::logic_error("BulletFactory has no prefabPool");
    return pool->Create<T>(key, prefab, parentTransform);
}

}  // namespace

void BulletFactory::Awake() {
    _instance = this;
    RegisterBulletSource();
}

void BulletFactory::OnDestroy() {
    // Clears the pointer only if it is still this one, so destroying an older factory does not
    // hide a newer one whose Awake has already run.
    if (_instance == this) _instance = nullptr;
    UnregisterBulletSource();
}

BulletV2Base& BulletFactory::CreatePlayerBulletV2() {
    return FromPool(prefabPool, PLAYER_GUN_BULLET_KEY, playerGunBulletPrefab, bulletParent);
}

PlayerCannonBulletV2& BulletFactory::CreatePlayerCannonBulletV2() {
    return FromPool(prefabPool, PLAYER_CANNON_BULLET_KEY, playerCannonBulletPrefab, bulletParent);
}

BulletV2Base& BulletFactory::CreateEnemyGunBullet() {
    return FromPool(prefabPool, ENEMY_GUN_BULLET_KEY, enemyGunBulletPrefab, bulletParent);
}

BulletV2Base& BulletFactory::CreateEnemyTankBullet() {
    return FromPool(prefabPool, ENEMY_TANK_BULLET_KEY, enemyTankBulletPrefab, bulletParent);
}

void BulletFactory::FireEnemyBullet(Kind kind, Engine::Vector3 origin, Engine::Vector3 velocity, float damage) {
    BulletV2Base& bullet = kind == Kind::Tank ? CreateEnemyTankBullet() : CreateEnemyGunBullet();
    bullet.DamageValue = damage;
    bullet.Fire(origin, velocity);
}

}  // namespace Quellfort
