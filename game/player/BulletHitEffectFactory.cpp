/*
 * Creates impact effects at a given point: decals are turned to the surface normal, while splashes
 * and explosions stay unrotated and are scaled. The public methods only choose a template and hand
 * it to SpawnDecal or Spawn. The two other components work on their own objects: SurfaceImpact
 * chooses a particle effect from height and slope when it starts, and EffectLifetime schedules
 * destruction whenever its object is enabled.
 */
#include "game/player/BulletHitEffectFactory.h"

#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

BulletHitEffectFactory* BulletHitEffectFactory::_instance = nullptr;

void BulletHitEffectFactory::Awake() { _instance = this; }

void BulletHitEffectFactory::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

Engine::GameObject* BulletHitEffectFactory::SpawnMetalHitEffect(Engine::Vector3 point, Engine::Vector3 normal) {
    return SpawnDecal(point, normal, metalHitEffect);
}

Engine::GameObject* BulletHitEffectFactory::SpawnSandHitEffect(Engine::Vector3 point, Engine::Vector3 normal) {
    return SpawnDecal(point, normal, sandHitEffect);
}

Engine::GameObject* BulletHitEffectFactory::SpawnFleshHitEffect(Engine::Vector3 point, Engine::Vector3 normal) {
    return SpawnDecal(point, normal, fleshHitEffect);
}

Engine::GameObject* BulletHitEffectFactory::SpawnBulletHitMetalEnemyEffect(Engine::Vector3 point,
                                                                           Engine::Vector3 normal) {
    return SpawnDecal(point, normal, bulletHitMetalEffectPrefab);
}

Engine::GameObject* BulletHitEffectFactory::SpawnRockHitEffect(Engine::Vector3 point, Engine::Vector3 normal) {
    return SpawnDecal(point, normal, rockHitEffect ? rockHitEffect : sandHitEffect);
}

Engine::GameObject* BulletHitEffectFactory::SpawnWaterHitEffect(Engine::Vector3 point, float scale) {
    return Spawn(point, waterHitEffect, scale);
}

Engine::GameObject* BulletHitEffectFactory::SpawnSmallExplosionEffect(Engine::Vector3 pos, float scale) {
    return Spawn(pos, smallExplosionEffect, scale);
}

Engine::GameObject* BulletHitEffectFactory::SpawnBigExplosionEffect(Engine::Vector3 pos, float scale) {
    return Spawn(pos, bigxplosionEffect, scale);
}

Engine::GameObject* BulletHitEffectFactory::SpawnDecal(Engine::Vector3 point, Engine::Vector3 normal,
                                                       const Engine::Template& prefab) {
    if (!prefab) return nullptr;
    Engine::Transform* parent = effectParent ? &effectParent->transform() : nullptr;
    // Points the effect's forward axis along the normal; SurfaceImpact::Start relies on this when
    // it reads the slope from forward().
    return &Engine::Instantiate(prefab, point, Engine::Quaternion::LookRotation(normal), parent);
}

Engine::GameObject* BulletHitEffectFactory::Spawn(Engine::Vector3 pos, const Engine::Template& prefab, float scale) {
    if (!prefab) return nullptr;
    Engine::Transform* parent = effectParent ? &effectParent->transform() : nullptr;
    Engine::GameObject& effect = Engine::Instantiate(prefab, pos, Engine::Quaternion::identity(), parent);
    // Multiplies the scale the template came with instead of replacing it: a template at 2 spawned
    // with scale 1.5 ends at 3.
    effect.transform().SetLocalScale(effect.transform().localScale() * scale);
    return &effect;
}

// The order of the tests matters: water wins over slope, and slope over grass or sand. With the
// defaults, height 0.1 is water on any slope; height 10 with normalUp 0.5 is rock, with 0.9 it is
// earth; height 1 with 0.9 is sand. A height exactly at grassHeight still counts as sand. The
// result refers to a member string, so it must not outlive this component.
const std::string& SurfaceImpact::EffectFor(float height, float normalUp) const {
    if (height < shoreHeight) return water;
    if (normalUp < steepUp || height > rockHeight) return rock;
    return height > grassHeight ? earth : sand;
}

void SurfaceImpact::Start() {
    auto* system = gameObject().GetComponent<Engine::ParticleSystem>();
    if (!system) return;
    // The thresholds are heights above the sea, so the world height has to be reduced by the sea
    // level first.
    const float seaLevel = GameManager::Instance().GamePlayService().SeaLevel;
    system->effect = EffectFor(transform().position().y - seaLevel, transform().forward().y);
}

void EffectLifetime::OnEnable() { Engine::Destroy(&gameObject(), lifeTime); }

}  // namespace Quellfort
