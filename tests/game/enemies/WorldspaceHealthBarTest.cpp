// The health bar over a vehicle: hidden while unhurt or dead, shown with the hit-point ratio after a hit,
// facing the camera at the template's height above the enemy in the camera's terms.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/WorldspaceHealthBar.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

using Engine::Quaternion;
using Engine::Vector3;

class WorldspaceHealthBarTest : public Testing::FreshGame {};

TEST_F(WorldspaceHealthBarTest, ShowsOnlyWhileHurtAndFacesTheCamera) {
    Testing::EnemyWorld w;
    auto& camera = w.world.Create("Camera").AddComponent<Engine::Camera>();
    auto& tank = w.Spawn<EnemyTank>(EnemyType::Tank, {0, 0, 45});
    auto* bar = tank.GetComponent<WorldspaceHealthBar>();
    ASSERT_NE(bar, nullptr);
    Engine::Transform& pivot = *bar->healthBarPivot;
    Vector3 offset = pivot.localPosition();
    w.world.Frames(2);
    EXPECT_FALSE(pivot.gameObject().activeSelf()) << "unhurt";

    tank.Damage(0.1f);  // 0.05 %: still counts as unhurt
    w.world.Frame();
    EXPECT_FALSE(pivot.gameObject().activeSelf());

    const Quaternion views[] = {Quaternion::Euler(20, 0, 0), Quaternion::Euler(-35, 140, 10)};
    tank.Damage(50);
    for (Quaternion view : views) {
        camera.transform().SetPositionAndRotation({0, 15, 0}, view);
        w.world.Frame();
        ASSERT_TRUE(pivot.gameObject().activeSelf());
        EXPECT_NEAR(bar->hpBarImage->fillAmount(), tank.health->Ratio(), 1e-6);
        EXPECT_LT(Quaternion::Angle(pivot.rotation(), view), 0.01f);
        Vector3 expected = tank.transform().position() + (view * Vector3::up()) * offset.y +
                           (view * Vector3::forward()) * offset.z;
        EXPECT_LT(Vector3::Distance(pivot.position(), expected), 1e-3);
    }

    tank.Damage(1000);
    w.world.Frame();
    EXPECT_FALSE(pivot.gameObject().activeSelf()) << "a wreck shows no bar";
}

}  // namespace
}  // namespace Quellfort
