#pragma once
// Templates of the air drop: the transport plane (fuselage, wings, four propellers, two drop points at the tail
// ramp, explosion) and the paratrooper (dynamic body, soldier parts, a canopy with its collider on
// "Parachute"), plus the builder of the scene's air-drop area. Every tuning value is set here.
#include "engine/core/Template.h"
#include "engine/math/Vector.h"
#include "game/enemies/AirDropAreaTool.h"
#include "game/enemies/EnemyAirDropSoldier.h"
#include "game/enemies/EnemyTransportPlane.h"

namespace Quellfort::Scenes {

Engine::TemplateOf<EnemyTransportPlane> EnemyTransportPlaneTemplate();
Engine::TemplateOf<EnemyAirDropSoldier> EnemyAirDropSoldierTemplate();

// Builds one instance of the template inside an inactive probe and checks it has drop points; throws
// std::logic_error with the template's name otherwise. Run at scene build time.
void ValidateTransportPlaneTemplate(const Engine::TemplateOf<EnemyTransportPlane>& prefab);

struct AirDropAreaLayout {
    Engine::Vector3 direction{0, 0, 1};  // middle of the sector, seen from the tool
    float angleRange = 100;              // degrees, full opening
    float minRadius = 40;
    float maxRadius = 120;
};

// The area tool on `object` (which stands at the player's position) with a "DirectionPoint" child placed
// along the layout's direction at the sector's middle radius (an existing child of that name is reused).
AirDropAreaTool& BuildAirDropAreaTool(Engine::GameObject& object, const AirDropAreaLayout& layout);

}  // namespace Quellfort::Scenes
