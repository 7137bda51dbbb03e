#pragma once
// A small battlefield for enemy tests: physics and navigation services, a flat 240 m square of "Ground" at
// height 0 with its navmesh, the player's position (a bare Player) at the origin, an enemy parent, a landing
// area and the enemy factory built with the real templates, at strength 1. Frames are 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameConfig.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/scenes/enemies/EnemyTemplates.h"
#include "tests/game/core/FreshGame.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

struct EnemyWorld {
    Engine::Testing::TestWorld world;
    Engine::PhysicsWorld& physics = world.runtime().AddService<Engine::PhysicsWorld>();
    Engine::NavigationService& nav = world.runtime().AddService<Engine::NavigationService>();
    Engine::GameObject& ground = world.Create("Ground");
    Engine::GameObject& playerObject = world.Create("Player");
    Player& player = playerObject.AddComponent<Player>();
    Engine::GameObject& enemyParent = world.Create("Enemies");
    Engine::GameObject& landingObject = world.Create("LandingArea");
    LandingArea& landingArea;
    EnemyFactory& factory;

    // The landing area's points; one point 60 m north of the player by default.
    explicit EnemyWorld(std::vector<Engine::Vector3> areaPoints = {{0, 0, 60}}, std::uint64_t seed = 7)
        : world(seed),
          landingArea(Scenes::BuildLandingArea(landingObject, areaPoints)),
          factory(Scenes::BuildEnemyFactory(world.Create("EnemyFactory"), enemyParent.transform(), landingArea,
                                            nullptr, nullptr)) {
        ground.SetLayer(GameConfig::LAYER_GROUND());
        ground.AddComponent<Engine::BoxCollider>(Engine::Vector3{240, 1, 240}, Engine::Vector3{0, -0.5f, 0});
        Engine::NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        std::string error;
        EXPECT_TRUE(nav.BakeFromColliders(GameConfig::LAYER_GROUND(), settings, &error)) << error;
        Engine::Physics::SyncTransforms();
        factory.Init(1);
    }

    GamePlayService& play() { return GameManager::Instance().GamePlayService(); }

    template <typename T>
    T& Spawn(EnemyType type, Engine::Vector3 position, Engine::Quaternion rotation = Engine::Quaternion::identity()) {
        auto* enemy = dynamic_cast<T*>(&factory.SpawnEnemy(type, position, rotation));
        EXPECT_NE(enemy, nullptr);
        return *enemy;
    }

    int EnemyCount(EnemyType type) { return static_cast<int>(factory.GetEnemies({type}).size()); }

    // Frames until `done` holds or `maxSeconds` of game time have passed; whether it held.
    template <typename F>
    bool RunUntil(F done, float maxSeconds) {
        double end = Engine::Time::GameTimeExact() + maxSeconds;
        while (!done()) {
            if (Engine::Time::GameTimeExact() > end) return false;
            world.Frame();
        }
        return true;
    }
};

// Horizontal distance.
inline float FlatDistance(Engine::Vector3 a, Engine::Vector3 b) {
    return Engine::Vector3{a.x - b.x, 0, a.z - b.z}.Magnitude();
}

}  // namespace Quellfort::Testing
