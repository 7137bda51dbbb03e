#pragma once
// Places impact decals and explosion effects of the battle scene under effectParent. Spawned effects are not
// pooled; each effect template removes itself once it has played (EffectLifetime).
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
}

namespace Quellfort {

class BulletHitEffectFactory : public Engine::Component {
public:
    static BulletHitEffectFactory* Instance() { return _instance; }

    Engine::Weak<Engine::GameObject> effectParent;
    Engine::Template metalHitEffect;              // an enemy bullet on the player's position
    Engine::Template sandHitEffect;               // a player bullet on ground or cover
    Engine::Template fleshHitEffect;              // a hit on a soldier (offered)
    Engine::Template smallExplosionEffect;
    Engine::Template bigxplosionEffect;
    Engine::Template bulletHitMetalEffectPrefab;  // a player bullet on a metal enemy

    void Awake() override;
    void OnDestroy() override;

    // Each returns the spawned object, or null when the template is empty.
    Engine::GameObject* SpawnMetalHitEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnSandHitEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnFleshHitEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnBulletHitMetalEnemyEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnSmallExplosionEffect(Engine::Vector3 pos, float scale);
    Engine::GameObject* SpawnBigExplosionEffect(Engine::Vector3 pos, float scale);

private:
    Engine::GameObject* SpawnDecal(Engine::Vector3 point, Engine::Vector3 normal, const Engine::Template& prefab);
    Engine::GameObject* Spawn(Engine::Vector3 pos, const Engine::Template& prefab, float scale);

    static BulletHitEffectFactory* _instance;
};

// Removes its object a fixed time after it was created or reactivated (effect objects that have played).
class EffectLifetime : public Engine::Component {
public:
    float lifeTime = 2;
    void OnEnable() override;
};

}  // namespace Quellfort
