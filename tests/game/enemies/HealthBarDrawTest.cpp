// The health bar as the renderer gets it: a world-space canvas over the hurt enemy, drawn in world metres with
// the fill's width following the hit points, and never in the way of pointer input.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/InputService.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/WorldspaceHealthBar.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

// Hurts a spawned tank and reads the draw list built from the runtime, so the bar is judged by the
// triangles that would be drawn. A frame runs between the damage and each rebuild of the list,
// because the list is built from the state the frame leaves behind. WidthAlong then tells the
// bar's parts apart by the red channel of their vertices, and the last step asks the event system
// whether a pointer over the bar hits something.
class HealthBarDrawTest : public Testing::FreshGame {};

// The horizontal extent, in metres along the camera's right axis, of the world triangles of one colour.
float WidthAlong(const Engine::UiDrawList& list, Engine::Vector3 right, float red) {
    float lo = 1e9f, hi = -1e9f;
    for (const Engine::UiBatch& b : list.worldBatches)
        for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
            const Engine::UiVertex& v = list.vertices[list.indices[i]];
            if (std::fabs(v.color.r - red) > 1e-3f) continue;
            float d = Engine::Vector3::Dot(v.position, right);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    return hi - lo;
}

TEST_F(HealthBarDrawTest, AHurtTanksBarIsDrawnInTheWorldAboveItAndTakesNoPointer) {
    Testing::EnemyWorld w;
    auto& input = w.world.runtime().AddService<Engine::InputService>();
    auto& events = w.world.runtime().AddService<Engine::EventSystem>(input);
    auto& camera = w.world.Create("Camera").AddComponent<Engine::Camera>();
    camera.transform().SetPositionAndRotation({0, 15, 0}, Engine::Quaternion::Euler(20, 0, 0));
    auto& tank = w.Spawn<EnemyTank>(EnemyType::Tank, {0, 0, 45});
    auto* bar = tank.GetComponent<WorldspaceHealthBar>();
    ASSERT_NE(bar, nullptr);
    Engine::Canvas* canvas = bar->healthBarPivot->gameObject().GetComponent<Engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isWorldSpace());

    Engine::UiDrawList list;
    w.world.Frame();
    Engine::BuildUiDrawList(w.world.runtime(), list);
    EXPECT_TRUE(list.worldBatches.empty()) << "an unhurt tank shows no bar";

    tank.Damage(tank.health->TotalHp() * 0.25f);
    w.world.Frame();
    Engine::BuildUiDrawList(w.world.runtime(), list);
    EXPECT_TRUE(list.screenBatches.empty());
    ASSERT_FALSE(list.worldBatches.empty());
    Engine::Vector3 tankPosition = tank.transform().position();
    for (const Engine::UiBatch& b : list.worldBatches)
        for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
            Engine::Vector3 p = list.vertices[list.indices[i]].position;
            EXPECT_LT(Engine::Vector3::Distance(p, bar->healthBarPivot->position()), 2.0f);
            EXPECT_GT(p.y, tankPosition.y + 2.5f) << "above the tank";
        }
    Engine::Vector3 right = camera.transform().right();
    float back = WidthAlong(list, right, 0), fill = WidthAlong(list, right, 0.9f);
    // The back is 0.04 m wider than a full fill, so that border comes off before dividing. With a
    // quarter of the hit points gone, both sides should be near 0.75.
    EXPECT_NEAR(fill / (back - 0.04f), tank.health->Ratio(), 0.01) << "the red part follows the hit points";

    EXPECT_TRUE(events.CanvasesInDrawOrder().empty());
    // Aims the pointer at the pivot's own place on screen, where a bar that took input would be
    // hit.
    Engine::Vector3 onScreen = camera.WorldToScreenPoint(bar->healthBarPivot->position());
    EXPECT_TRUE(events.RaycastAll({onScreen.x, onScreen.y}).empty());
}

}  // namespace
}  // namespace Quellfort
