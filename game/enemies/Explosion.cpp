/*
 * Announces an explosion through the battle events, if there is an instance, and in either case
 * gives the wreck its smoke, flames and burnt look.
 */
#include "game/enemies/Explosion.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/BattleEvents.h"

namespace Quellfort {

namespace {

void StartEffect(Engine::ParticleSystem* effect) {
    if (!effect) return;
    // Activation comes before Play because the effect objects start inactive.
    effect->gameObject().SetActive(true);
    effect->Play();
}

}  // namespace

Engine::Vector3 Explosion::ExplosionPosition() const {
    return explosionPoint ? explosionPoint->position() : transform().position();
}

void Explosion::ExplodeBig(float scale) {
    if (BattleEvents* events = BattleEvents::Instance()) events->BigExplosion(ExplosionPosition(), scale);
    StartWreckEffects();
}

void Explosion::ExplodeSmall() {
    if (BattleEvents* events = BattleEvents::Instance()) events->SmallExplosion(ExplosionPosition(), 1);
    StartWreckEffects();
}

void Explosion::StartWreckEffects() {
    StartEffect(smockEffectParticalSystem);
    StartEffect(flamesEffectParticalSystem);
    // The renderers all get the same material name, and the previous names are not kept, so
    // nothing here can restore the intact look.
    for (Engine::MeshRenderer* mesh : gameObject().GetComponentsInChildren<Engine::MeshRenderer>(true))
        mesh->material = deadMaterial;
}

}  // namespace Quellfort
