#pragma once
// Hands out pooled projectiles of the battle scene, one pool key per kind: "playerGunBullet",
// "playerCannonBullet", "enemyGunBullet", "enemyTankBullet". A returned projectile is active under bulletParent;
// the caller sets its damage and calls Fire.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "game/enemies/EnemyBulletSource.h"

namespace Engine {
class GameObject;
}
namespace Kiv::Common {
class PrefabPool;
}

namespace Quellfort {

class BulletV2Base;
class PlayerGunBulletV2;
class PlayerCannonBulletV2;
class CommonEnemyBulletV2;

class BulletFactory : public Engine::Component, public EnemyBulletSource {
public:
    static constexpr const char* PLAYER_GUN_BULLET_KEY = "playerGunBullet";
    static constexpr const char* PLAYER_CANNON_BULLET_KEY = "playerCannonBullet";
    static constexpr const char* ENEMY_GUN_BULLET_KEY = "enemyGunBullet";
    static constexpr const char* ENEMY_TANK_BULLET_KEY = "enemyTankBullet";

    // The factory of the battle scene; null when none.
    static BulletFactory* Instance() { return _instance; }

    Engine::TemplateOf<PlayerGunBulletV2> playerGunBulletPrefab;
    Engine::TemplateOf<PlayerCannonBulletV2> playerCannonBulletPrefab;
    Engine::TemplateOf<CommonEnemyBulletV2> enemyGunBulletPrefab;
    Engine::TemplateOf<CommonEnemyBulletV2> enemyTankBulletPrefab;
    Engine::Weak<Engine::GameObject> bulletParent;
    Engine::Weak<Kiv::Common::PrefabPool> prefabPool;

    void Awake() override;
    void OnDestroy() override;

    BulletV2Base& CreatePlayerBulletV2();
    PlayerCannonBulletV2& CreatePlayerCannonBulletV2();
    BulletV2Base& CreateEnemyGunBullet();
    BulletV2Base& CreateEnemyTankBullet();
    // An enemy's shot: a gun or tank projectile with the damage, fired from `origin` at `velocity`.
    void FireEnemyBullet(Kind kind, Engine::Vector3 origin, Engine::Vector3 velocity, float damage) override;

private:
    static BulletFactory* _instance;
};

}  // namespace Quellfort
