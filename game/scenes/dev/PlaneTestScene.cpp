#include "engine/core/GameObject.h"
#include "game/enemies/EnemyPlane.h"
#include "game/enemies/PlaneTest.h"
#include "game/scenes/dev/DevScenes.h"
#include "game/scenes/enemies/AirEnemyTemplates.h"

namespace Quellfort::Scenes::Dev {

namespace {
constexpr float TestPlaneHp = 80;
}

PlaneTest& BuildPlaneTestScene(Engine::Runtime& runtime) {
    BuildDevWorld(runtime);
    EnemyPlane& plane = Engine::Instantiate(EnemyPlaneTemplate(), UnitStart, Engine::Quaternion::identity());
    // The behaviour wakes before the plane is initialised, so the plane starts none of its own routines.
    Engine::GameObject& object = Engine::GameObject::Create("PlaneTest");
    object.SetActive(false);
    auto& test = object.AddComponent<PlaneTest>();
    test.enemyPlane = &plane;
    test.movingTargetMark = &BuildMarker("MovingTargetMark", "marker_green");
    object.SetActive(true);
    plane.Init(Engine::Vector3::zero(), TestPlaneHp);
    return test;
}

}  // namespace Quellfort::Scenes::Dev
