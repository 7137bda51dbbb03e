#pragma once
// Templates of the air war's attack aircraft: the helicopter (main and tail rotor, a banking body, two gun
// pods with muzzle flashes) and the ground-attack plane (front propeller, two wing guns with muzzle flashes).
// Both carry box colliders on layer "Enemy" on the root, a dynamic body with gravity off while flying, Health,
// Explosion with its wreck effects, a world-space health bar and named low-poly meshes. Every tuning value of a
// template is set in its builder.
#include "engine/core/Template.h"
#include "game/enemies/EnemyHelicopter.h"
#include "game/enemies/EnemyPlane.h"

namespace Quellfort::Scenes {

Engine::TemplateOf<EnemyHelicopter> EnemyHelicopterTemplate();
Engine::TemplateOf<EnemyPlane> EnemyPlaneTemplate();

}  // namespace Quellfort::Scenes
