#pragma once
// A battle-like test scene for the player's side: a fresh game (layers, data folder, game manager), a world on a
// fixed frame time with the physics and input services, the real position, bullet factory and hit-effect
// factory templates, play switched on, and helpers for enemies, cover and button presses.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConfig.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/Health.h"
#include "game/enemies/IEnemyAireDropUnit.h"
#include "game/player/Cannon.h"
#include "game/player/GameInput.h"
#include "game/player/Gun.h"
#include "game/progression/GamePlayService.h"
#include "game/scenes/player/PlayerTemplates.h"
#include "game/ui/hud/GameView.h"
#include "tests/game/core/FreshGame.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

// An enemy of a chosen kind that only counts its deaths.
class TestEnemy : public EnemyBase {
public:
    Quellfort::EnemyType kind = Quellfort::EnemyType::Tank;
    int deaths = 0;
    Quellfort::EnemyType EnemyType() const override { return kind; }

protected:
    void OnDead() override { ++deaths; }
};

// A paratrooper: its parachute is a child collider on the "Parachute" layer of its rigid body.
class TestParatrooper : public TestEnemy, public IEnemyAireDropUnit {
public:
    int parachuteCuts = 0;
    void DestroyParachute() override { ++parachuteCuts; }
};

class BattleRig : public FreshGame {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;
    // The turret's pivot: 15 m above the sea, as in the bay.
    static constexpr Engine::Vector3 PlayerPosition{0, 15, 0};
    // Where the real position's camera sits: it looks along +z.
    static constexpr Engine::Vector3 CameraPoint() { return {0, 15.6f, -0.6f}; }

    Engine::Testing::TestWorld world{7, FrameTime};
    Engine::PhysicsWorld& physics = world.runtime().AddService<Engine::PhysicsWorld>();
    Engine::InputService& input = world.runtime().AddService<Engine::InputService>();
    BulletFactory& bullets = Engine::Instantiate(Scenes::BulletFactoryTemplate());
    BulletHitEffectFactory& effects = Engine::Instantiate(Scenes::BulletHitEffectFactoryTemplate());

    BattleRig() {
        float h = 0, v = 0;
        GameInput::GetMoveInput(h, v);  // no drag left over from another test
        GameInput::AutoFire = false;
        Play().SeaLevel = 0;
        Play().IsPlaying = true;
    }
    ~BattleRig() override { Play().IsPlaying = false; }

    GamePlayService& Play() { return game().GamePlayService(); }

    // The real position at the pivot, initialised and reset as the battle driver does it.
    Player& CreatePlayer(GameView* gameView = nullptr) {
        Player& player = Engine::Instantiate(Scenes::PlayerPositionTemplate(), PlayerPosition,
                                             Engine::Quaternion::identity());
        player.Init(gameView);
        player.ResetPlayer();
        Engine::Physics::SyncTransforms();
        return player;
    }

    // A box-shaped enemy on the "Enemy" layer with its own health.
    template <typename T = TestEnemy>
    T& CreateEnemy(Engine::Vector3 position, Engine::Vector3 size, float hp, bool metal = true) {
        Engine::GameObject& object = world.Create("enemy");
        object.SetLayer(GameConfig::LAYER_ENAMY());
        object.transform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>(size);
        auto& health = object.AddComponent<Health>();
        health.Init(hp);
        T& enemy = object.AddComponent<T>();
        enemy.health = &health;
        enemy.metal = metal;
        return enemy;
    }

    // A paratrooper whose kinematic body hangs at `bodyPosition` under a parachute collider at `canopyPosition`.
    TestParatrooper& CreateParatrooper(Engine::Vector3 bodyPosition, Engine::Vector3 canopyPosition) {
        Engine::GameObject& object = world.Create("paratrooper");
        object.SetLayer(GameConfig::LAYER_ENAMY());
        object.transform().SetPosition(bodyPosition);
        auto& body = object.AddComponent<Engine::Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        object.AddComponent<Engine::BoxCollider>(Engine::Vector3{1, 2, 1});
        Engine::GameObject& canopy = world.Create("parachute", &object.transform());
        canopy.SetLayer(GameConfig::LAYER_PARACHUTE());
        canopy.transform().SetPosition(canopyPosition);
        canopy.AddComponent<Engine::BoxCollider>(Engine::Vector3{4, 1, 4});
        auto& health = object.AddComponent<Health>();
        health.Init(10);
        auto& trooper = object.AddComponent<TestParatrooper>();
        trooper.kind = Quellfort::EnemyType::AirDropSoldier;
        trooper.health = &health;
        Engine::Physics::SyncTransforms();
        return trooper;
    }

    // Static scenery (ground, cover, mountains) on the given layer.
    Engine::GameObject& CreateBlock(Engine::Vector3 position, Engine::Vector3 size, int layer) {
        Engine::GameObject& object = world.Create("block");
        object.SetLayer(layer);
        object.transform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>(size);
        return object;
    }

    // Presses a named button for the next frame only, then releases it.
    void PressForOneFrame(std::initializer_list<const char*> names) {
        for (const char* name : names) input.virtualInput().SetButtonDown(name);
        world.Frame();
        for (const char* name : names) input.virtualInput().SetButtonUp(name);
    }

    // Live (active) projectiles of a kind.
    template <typename T>
    std::size_t LiveCount() {
        return world.runtime().FindObjectsOfType<T>().size();
    }
    template <typename T>
    std::size_t CreatedCount() {
        return world.runtime().FindObjectsOfType<T>(true).size();
    }
};

}  // namespace Quellfort::Testing
