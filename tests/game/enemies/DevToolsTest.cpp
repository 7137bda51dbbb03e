// The developer test behaviours in their test scenes (clicks picked on the "Default" ground, raised 20 m, sent
// to the unit and shown by the markers; the plane's own routines switched off; the test button's log line) and
// the stopping-distance rings drawn into the debug lines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/ui/Button.h"
#include "game/enemies/EnemyHelicopter.h"
#include "game/enemies/EnemyPlane.h"
#include "game/enemies/HelicopterTest.h"
#include "game/enemies/MyTest.h"
#include "game/enemies/PlaneTest.h"
#include "game/enemies/StoppingDistanceViewTool.h"
#include "game/scenes/dev/DevScenes.h"
#include "tests/game/core/FreshGame.h"
#include "tests/support/TestHarness.h"

namespace Quellfort {
namespace {

using Engine::Vector3;

// Tests build one developer scene into this world and work through the behaviour the builder
// returns. The world is a member, so it is created after the fresh game of the base class and
// destroyed before it.
class DevToolsTest : public Testing::FreshGame {
protected:
    Engine::Testing::TestWorld world{3};

    // Presses and releases a pointer over the world point, one frame each.
    void ClickOn(Vector3 worldPoint, int pointerId) {
        auto& input = *world.runtime().GetService<Engine::InputService>();
        // Uses the main camera, so the scene must be built before a click. The depth in z is
        // dropped, since a pointer has only x and y.
        Vector3 screen = Engine::Camera::main()->WorldToScreenPoint(worldPoint);
        input.PointerDown(pointerId, {screen.x, screen.y});
        world.Frame();
        input.PointerUp(pointerId, {screen.x, screen.y});
        world.Frame();
    }
};

// The clicked point goes to the screen and back along a ray to the ground, so a deviation below
// 0.2 m is accepted.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_LT(Vector3::Distance(a, b), 0.2f) << what << " at " << a.x << "," << a.y << "," << a.z;
}

TEST_F(DevToolsTest, HelicopterTestMovesOnTheLeftButtonAndAimsOnTheRight) {
    HelicopterTest& test = Scenes::Dev::BuildHelicopterTestScene(world.runtime());
    world.Frame();
    // The pointer id selects the order: MousePointerId sets the moving target, id 0 the aiming
    // target. The ground point (60, 0, 90) comes back raised as (60, 20, 90).
    ClickOn({60, 0, 90}, Engine::MousePointerId);
    ExpectNear(test.movingTargetMark->position(), {60, 20, 90}, "moving mark");
    ExpectNear(test.enemyHelicopter->MovingTargetPosition(), {60, 20, 90}, "move target");
    ClickOn({-40, 0, 30}, 0);
    ExpectNear(test.aimingTargetMark->position(), {-40, 20, 30}, "aiming mark");
    ExpectNear(test.enemyHelicopter->AimingTargetPosition(), {-40, 20, 30}, "aim target");
    // The second click used the other id, so it must leave the first target alone.
    ExpectNear(test.movingTargetMark->position(), {60, 20, 90}, "the moving mark stays");
}

TEST_F(DevToolsTest, PlaneTestSwitchesThePlanesRoutinesOffAndSendsItToTheClick) {
    PlaneTest& test = Scenes::Dev::BuildPlaneTestScene(world.runtime());
    ASSERT_TRUE(test.enemyPlane->IsTest());
    world.Frame();
    // Checked after a frame and before the click; otherwise Moving() at the end could be true
    // because of a flight the plane began itself.
    EXPECT_FALSE(test.enemyPlane->Moving()) << "no flight of its own";
    ClickOn({-100, 0, 150}, Engine::MousePointerId);
    ExpectNear(test.movingTargetMark->position(), {-100, 20, 150}, "moving mark");
    ExpectNear(test.enemyPlane->MovingTargetPosition(), {-100, 20, 150}, "move target");
    EXPECT_TRUE(test.enemyPlane->Moving());
}

TEST_F(DevToolsTest, ClickOffTheGroundPicksNothing) {
    HelicopterTest& test = Scenes::Dev::BuildHelicopterTestScene(world.runtime());
    Vector3 before = test.movingTargetMark->position();
    auto& input = *world.runtime().GetService<Engine::InputService>();
    // The last pixel row at the top of the view, where the ray passes over the ground and meets
    // nothing.
    input.PointerDown(Engine::MousePointerId, {1, static_cast<float>(Engine::Camera::main()->pixelHeight() - 1)});
    world.Frame();
    // Compared exactly, because a missed pick must not write to the mark at all.
    EXPECT_EQ(test.movingTargetMark->position(), before) << "the sky above the ground's far edge";
}

TEST_F(DevToolsTest, MyTestLogsItsLineOnEveryClick) {
    MyTest& test = Scenes::Dev::BuildMyTestScene(world.runtime());
    // Capturing starts after the scene is built, so the count covers just the two clicks.
    Engine::LogCapture log;
    test.testButton->onClick.Raise();
    test.testButton->onClick.Raise();
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "按下了按钮 testButton"), 2);
}

TEST_F(DevToolsTest, StoppingDistanceRingsAreYellowCirclesAtTheOffsetHeight) {
    StoppingDistanceViewTool& tool = Scenes::Dev::BuildStoppingDistanceViewScene(world.runtime());
    tool.transform().SetPosition({3, 1, 4});
    // The line list is shared and keeps what was drawn before, which is why each case clears it
    // first.
    Engine::DebugLines& lines = Engine::DebugLines::Get();
    struct Case {
        // The number of points on one ring. There are two closed rings with one segment per point,
        // so 36 gives 72 lines and 5 gives 10; zero or a negative number draws nothing.
        int n;
        std::size_t lineCount;
    };
    for (const Case& c : {Case{36, 72}, Case{5, 10}, Case{0, 0}, Case{-1, 0}}) {
        lines.Clear();
        tool.circlePointCount = c.n;
        tool.OnDrawGizmos();
        ASSERT_EQ(lines.Lines().size(), c.lineCount) << c.n;
        // Leaves before the division below, which has no meaning for a count of 0.
        if (c.lineCount == 0) continue;
        const float angle = 2 * std::numbers::pi_v<float> / float(c.n);
        ExpectNear(lines.Lines()[0].start, {3 + 20, 1.5f, 4}, "inner ring start");
        // For 36 points the angle is 10 degrees, so the first segment ends near (22.70, 1.5,
        // 7.47). The height is the tool's y of 1 plus an offset of 0.5.
        ExpectNear(lines.Lines()[0].end, {3 + 20 * std::cos(angle), 1.5f, 4 + 20 * std::sin(angle)}, "second point");
        // The inner ring's n segments are stored first, so index n is the start of the outer ring,
        // whose radius is 40.
        ExpectNear(lines.Lines()[std::size_t(c.n)].start, {3 + 40, 1.5f, 4}, "outer ring start");
        EXPECT_EQ(lines.Lines()[0].color, (Engine::Color{1, 235.0f / 255, 4.0f / 255, 1}));
    }
}

}  // namespace
}  // namespace Quellfort
