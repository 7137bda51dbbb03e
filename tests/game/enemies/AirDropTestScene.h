#pragma once
// The enemy test battlefield plus an air-drop area at the player's position: 40–100 m to the north, 100° wide.
#include "game/enemies/AirDropAreaTool.h"
#include "game/enemies/EnemyAirDropSoldier.h"
#include "game/enemies/EnemyTransportPlane.h"
#include "game/scenes/enemies/AirDropTemplates.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort::Testing {

struct AirDropWorld : EnemyWorld {
    AirDropAreaTool& area;

    explicit AirDropWorld(std::uint64_t seed = 7)
        : EnemyWorld({{0, 0, 60}}, seed),
          area(Scenes::BuildAirDropAreaTool(world.Create("AirDropArea"), {{0, 0, 1}, 100, 40, 100})) {
        factory.airDropAreaTool = &area;
    }

    EnemyAirDropSoldier& Paratrooper(Engine::Vector3 position) {
        return Spawn<EnemyAirDropSoldier>(EnemyType::AirDropSoldier, position);
    }
    std::vector<EnemyBase*> Paratroopers() { return factory.GetEnemies({EnemyType::AirDropSoldier}); }
};

}  // namespace Quellfort::Testing
