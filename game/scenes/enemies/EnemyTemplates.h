#pragma once
// Templates of the ground war: soldier, tank, truck and the three troopships (colliders on "Enemy" on each
// root with a kinematic body, Health, Explosion with its wreck effects, navigation agents, the soldier's
// animator, fire points, spawn points and the bow door, world-space health bars on the vehicles and ships, and
// named low-poly meshes for the look), plus the builders of the scene's landing area and enemy factory. Every
// tuning value of a template is set in its builder.
#include <memory>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Template.h"
#include "engine/math/Vector.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/EnemyTroopship.h"
#include "game/enemies/EnemyTruck.h"
#include "game/enemies/LandingArea.h"
#include "game/scenes/enemies/SoldierModel.h"

namespace Quellfort {
class AirDropAreaTool;
class GameView;
}

namespace Quellfort::Scenes {

Engine::TemplateOf<EnemySoldier> EnemySoldierTemplate();
Engine::TemplateOf<EnemyTank> EnemyTankTemplate();
Engine::TemplateOf<EnemyTruck> EnemyTruckTemplate();
Engine::TemplateOf<EnemyTroopship> SoldierTroopshipTemplate();
Engine::TemplateOf<EnemyTroopship> TankTroopshipTemplate();
Engine::TemplateOf<EnemyTroopship> TruckTroopshipTemplate();

// Ground units never stop closer to the player than this (the factory's limitedMinEnemyDistance).
inline constexpr float LimitedMinEnemyDistance = 12.0f;

// A landing area on `object` with one child area point per world position ("AP_0", "AP_1", ...).
LandingArea& BuildLandingArea(Engine::GameObject& object, const std::vector<Engine::Vector3>& areaPoints);

// The enemy factory on `object` with the enemy templates and the scene references; `gameView` may be null (no
// compass or minimap markers), `airDropAreaTool` too (then transport planes cannot be created). Validates the
// result: throws std::logic_error when the landing area has no point or the transport plane no drop point.
EnemyFactory& BuildEnemyFactory(Engine::GameObject& object, Engine::Transform& enemyParent, LandingArea& landingArea,
                                GameView* gameView, Engine::Transform* seaPlane,
                                AirDropAreaTool* airDropAreaTool = nullptr);

}  // namespace Quellfort::Scenes
