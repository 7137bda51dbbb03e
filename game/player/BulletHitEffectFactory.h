#pragma once
// Places impact decals and explosion effects of the battle scene under effectParent. Spawned effects are not
// pooled; each effect template removes itself once it has played (EffectLifetime).
#include <string>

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
    Engine::Template rockHitEffect;               // a player bullet on the hills (empty: sandHitEffect)
    Engine::Template waterHitEffect;              // a player projectile falling into the sea

    void Awake() override;
    void OnDestroy() override;

    // Each returns the spawned object, or null when the template is empty.
    Engine::GameObject* SpawnMetalHitEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnSandHitEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnFleshHitEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnBulletHitMetalEnemyEffect(Engine::Vector3 point, Engine::Vector3 normal);
    Engine::GameObject* SpawnRockHitEffect(Engine::Vector3 point, Engine::Vector3 normal);
    // A splash standing up from the water at `point`, `scale` times its template's size.
    Engine::GameObject* SpawnWaterHitEffect(Engine::Vector3 point, float scale);
    Engine::GameObject* SpawnSmallExplosionEffect(Engine::Vector3 pos, float scale);
    Engine::GameObject* SpawnBigExplosionEffect(Engine::Vector3 pos, float scale);

private:
    Engine::GameObject* SpawnDecal(Engine::Vector3 point, Engine::Vector3 normal, const Engine::Template& prefab);
    Engine::GameObject* Spawn(Engine::Vector3 pos, const Engine::Template& prefab, float scale);

    static BulletHitEffectFactory* _instance;
};

// Turns a ground impact into the look of the ground it hit, read from where it is and which way the surface faces
// (the effect looks along the surface normal), as the terrain is coloured: water at the shore line, rock on steep
// slopes and high up, earth over grass above the beach, sand below. It sets the effect of the ParticleSystem on
// its object before the system first draws.
class SurfaceImpact : public Engine::Component {
public:
    // Heights above the sea level, metres: below `shoreHeight` the water laps; sand gives way to grass at
    // `grassHeight` and everything is rock above `rockHeight` or where the surface's up component is below
    // `steepUp`.
    float shoreHeight = 0.2f;
    float grassHeight = 2.0f;
    float rockHeight = 37.0f;
    float steepUp = 0.7f;
    std::string water = "water_splash", sand = "sand", earth = "dirt", rock = "rock_puff";

    // The effect for a hit at `height` above the sea on a surface whose normal has `normalUp` as its y.
    const std::string& EffectFor(float height, float normalUp) const;
    void Start() override;
};

// Removes its object a fixed time after it was created or reactivated (effect objects that have played).
class EffectLifetime : public Engine::Component {
public:
    float lifeTime = 2;
    void OnEnable() override;
};

}  // namespace Quellfort
