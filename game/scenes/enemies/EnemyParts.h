#pragma once
// Building blocks the enemy templates share: child objects, visible parts, particle effects, the explosion
// with its wreck effects, the world-space health bar and muzzle flashes.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class ParticleSystem;
}

namespace Quellfort {
class Explosion;
}

namespace Quellfort::Scenes::Parts {

Engine::GameObject& Child(Engine::GameObject& parent, const std::string& name, Engine::Vector3 localPosition);
// A visible part: a named low-poly mesh with a material, placed and scaled under `parent`.
Engine::GameObject& Part(Engine::GameObject& parent, const std::string& name, const std::string& mesh,
                         const std::string& material, Engine::Vector3 localPosition,
                         Engine::Vector3 localScale = Engine::Vector3::one());
Engine::ParticleSystem& Effect(Engine::GameObject& parent, const std::string& name, const std::string& effect,
                               Engine::Vector3 localPosition, float size, float duration, bool loop, float rate,
                               Engine::Color color);
// Explosion point, smoke and flames (inactive until the wreck burns) and the burnt material.
Explosion& AddExplosion(Engine::GameObject& root, Engine::Vector3 explosionPoint, float smokeSize, float flameSize);
// A world-space bar `height` metres above the enemy (a metre in world units per 100 of its size), hidden until
// the enemy is hurt.
void AddHealthBar(Engine::GameObject& root, float height, float width);
Engine::ParticleSystem& MuzzleFlash(Engine::GameObject& firePoint, float size);

}  // namespace Quellfort::Scenes::Parts
