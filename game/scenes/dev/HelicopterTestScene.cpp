/*
 * Puts an initialised helicopter above the dev ground, then wakes a HelicopterTest that holds it
 * and two markers.
 */
#include "engine/core/GameObject.h"
#include "game/enemies/EnemyHelicopter.h"
#include "game/enemies/HelicopterTest.h"
#include "game/scenes/dev/DevScenes.h"
#include "game/scenes/enemies/AirEnemyTemplates.h"

namespace Quellfort::Scenes::Dev {

namespace {
constexpr float TestHelicopterHp = 140;
}

HelicopterTest& BuildHelicopterTestScene(Engine::Runtime& runtime) {
    BuildDevWorld(runtime);
    EnemyHelicopter& helicopter =
        Engine::Instantiate(EnemyHelicopterTemplate(), UnitStart, Engine::Quaternion::identity());
    // Init comes before the test behaviour is switched on, so the behaviour wakes with a
    // helicopter that already has its hit points.
    helicopter.Init(Engine::Vector3::zero(), TestHelicopterHp);
    // Fields first, then awake: the behaviour is created inactive and switched on once wired.
    Engine::GameObject& object = Engine::GameObject::Create("HelicopterTest");
    object.SetActive(false);
    auto& test = object.AddComponent<HelicopterTest>();
    test.enemyHelicopter = &helicopter;
    // Each marker is an object of its own under the scene root, so it does not move along with the
    // helicopter.
    test.movingTargetMark = &BuildMarker("MovingTargetMark", "marker_green");
    test.aimingTargetMark = &BuildMarker("AimingTargetMark", "marker_red");
    object.SetActive(true);
    return test;
}

}  // namespace Quellfort::Scenes::Dev
