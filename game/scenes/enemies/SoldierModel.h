#pragma once
// The foot soldier's body as named parts that animate (Pelvis; under it LegL, LegR and Torso; under the torso
// Head, ArmL, ArmR and Rifle), and the clips its animators play: the soldier's walk, aim ("Aim", the arrived
// pose), shot ("Shoot", played on the "Attack" trigger) and four deaths, and the paratrooper hanging under its
// canopy. The root of the model stands at the soldier's feet, facing +z; the soldier is 1.8 m tall.
#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"

namespace Quellfort::Scenes {

// Builds the parts under `model` in the soldier's rest pose (standing, rifle across the chest).
void BuildSoldierParts(Engine::GameObject& model);

// States "Walk" (default), "Aim", "Shoot", "Death1".."Death4", each with its clip; parameters "Arrived",
// "Attack", "DeathNum", "Dead". Shared by every soldier.
std::shared_ptr<const Engine::AnimatorController> SoldierAnimatorController();

// One looping state "Hang": arms up on the risers, legs dangling, a slow sway. Shared by every paratrooper.
std::shared_ptr<const Engine::AnimatorController> ParatrooperAnimatorController();

}  // namespace Quellfort::Scenes
