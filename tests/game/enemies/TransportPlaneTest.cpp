// Transport planes from the real template: the approach and the drop of ten paratroopers 0.1 s apart from the
// drop points in turn, the departure beyond 1500 m without a kill, the kills of a plane shot down before, during
// and after the drop, the template check, and the air-drop area's sector and gizmo.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DebugLines.h"
#include "tests/game/enemies/AirDropTestScene.h"

namespace Quellfort {
namespace {

using Engine::Vector3;
using Testing::AirDropWorld;
using Testing::FlatDistance;

// Flies planes from the template through approach, drop and departure, and samples the air-drop
// area that places them. Paratroopers are found by polling the world after each frame, so drop
// times are known to the nearest frame and the tolerances are given in frames. A departing plane
// is destroyed during a frame, so the flight loop checks its weak handle before reading the plane
// again. The kill count is shared by the cases of a test and is compared with its value at the
// start of each.
class TransportPlaneTest : public Testing::FreshGame {};

constexpr double FrameTime = 1.0 / 60;

TEST_F(TransportPlaneTest, FliesOverTheDropPositionDropsTenInTurnAndLeavesBeyond1500mWithoutAKill) {
    AirDropWorld w;
    auto& plane = w.Spawn<EnemyTransportPlane>(EnemyType::TransportPlane, {});
    const Vector3 drop = plane.PlaneAirDropPosition();
    const Vector3 start = plane.transform().position();
    EXPECT_GE(drop.y, 100.0f);
    EXPECT_LE(drop.y, 120.0f);
    EXPECT_FLOAT_EQ(start.y, drop.y);
    // The start lies 300 to 400 m from the drop position on the flat, at the same height, with 1
    // cm allowed for rounding.
    EXPECT_GE(FlatDistance(start, drop), 300.0f - 0.01f);
    EXPECT_LE(FlatDistance(start, drop), 400.0f + 0.01f);
    EXPECT_GT(Vector3::Dot(plane.transform().forward(), (drop - start).Normalized()), 0.9999f) << "faces the drop";
    EXPECT_EQ(plane.SurplusInnerEnemyCount(), 10);
    EXPECT_EQ(w.play().LivingEnemyCount(), 0) << "a transport plane reports no living enemies";
    const float speed = plane.moveSpeed;  // the plane is gone at the end

    Engine::Weak<Engine::GameObject> handle(&plane.gameObject());
    const double t0 = Engine::Time::GameTimeExact();
    std::vector<double> drops;
    bool droppedAtPoints = true, passedBeforeFirstDrop = false;
    Vector3 velocityAtFirstDrop, lastPosition;
    // The time limit ends the loop if the plane never leaves; the handle check after it then
    // fails.
    while (handle && Engine::Time::GameTimeExact() - t0 < 30) {
        w.world.Frame();
        if (!handle) break;
        lastPosition = plane.transform().position();
        auto paratroopers = w.Paratroopers();
        // Catches up with the paratroopers that appeared in this frame and gives each the frame's
        // time. It relies on the list being in the order of the drops.
        while (drops.size() < paratroopers.size()) {
            std::size_t i = drops.size();
            drops.push_back(Engine::Time::GameTimeExact() - t0);
            // The points are used in rotation: with four of them the sixth paratrooper, i = 5,
            // would start at point 1.
            Vector3 point = plane.innerEnemyAirDropPoints[i % plane.innerEnemyAirDropPoints.size()]->position();
            droppedAtPoints &= Vector3::Distance(paratroopers[i]->transform().position(), point) < 0.01f;
            if (i == 0) {
                // Negative when the drop position lies behind the plane along its flight
                // direction, so the first drop comes after passing it.
                passedBeforeFirstDrop = Vector3::Dot(drop - lastPosition, plane.OriginalDirection()) < 0;
                velocityAtFirstDrop = plane.rigidbody->velocity();
            }
        }
    }
    EXPECT_FALSE(handle) << "the plane disappears once far enough";
    ASSERT_EQ(drops.size(), 10u);
    EXPECT_TRUE(passedBeforeFirstDrop);
    EXPECT_TRUE(droppedAtPoints) << "each paratrooper starts at the next drop point, in turn";
    EXPECT_NEAR(velocityAtFirstDrop.Magnitude(), speed, 0.01f);
    for (std::size_t i = 1; i < drops.size(); ++i) EXPECT_NEAR(drops[i] - drops[i - 1], 0.1, 2 * FrameTime) << i;
    // Ten drops have nine gaps, 0.9 s. Allowing two frames for the whole row shows that the small
    // error of each gap does not add up.
    EXPECT_LE(drops.back() - drops.front(), 0.9 + 2 * FrameTime);
    float gone = FlatDistance(lastPosition, drop);
    // The last position seen is from the frame before the plane vanished, so it may fall short of
    // 1500 m by a frame's flight. The test runs once a second, so it may also overshoot by a
    // second's flight.
    EXPECT_GT(gone, 1500.0f - speed * 2 * float(FrameTime));
    EXPECT_LE(gone, 1500.0f + speed * 1.05f) << "tested once a second";
    EXPECT_EQ(w.play().KillEnemyCount(), 0);
}

TEST_F(TransportPlaneTest, ShotDownCountsTheParatroopersStillAboardAsSoldierKills) {
    struct Case {
        const char* when;
        std::size_t droppedBeforeKill;
        int kills;
    };
    // The kills are ten less the paratroopers already out: 10 - 4 = 6 during the drop. None after
    // the drop shows that the plane itself counts for nothing.
    const Case cases[] = {{"before the drop", 0, 10}, {"during the drop", 4, 6}, {"after the drop", 10, 0}};
    for (const Case& c : cases) {
        AirDropWorld w;
        int kills0 = w.play().KillEnemyCount();
        auto& plane = w.Spawn<EnemyTransportPlane>(EnemyType::TransportPlane, {});
        // The wait below is met at once for zero paratroopers, so this gives the plane some flight
        // first.
        if (c.droppedBeforeKill == 0) w.world.Seconds(0.5f);
        ASSERT_TRUE(w.RunUntil([&] { return w.Paratroopers().size() >= c.droppedBeforeKill; }, 10)) << c.when;
        EXPECT_EQ(w.Paratroopers().size(), c.droppedBeforeKill) << c.when;
        plane.Damage(1e9f);
        EXPECT_EQ(w.play().KillEnemyCount() - kills0, c.kills) << c.when;
        EXPECT_EQ(plane.SurplusInnerEnemyCount(), 0) << c.when;
        w.world.Seconds(1);
        // A second would be enough for ten more drops at 0.1 s, so an unchanged number shows that
        // dropping has stopped.
        EXPECT_EQ(w.Paratroopers().size(), c.droppedBeforeKill) << c.when << ": no drop from a wreck";
        EXPECT_TRUE(plane.rigidbody->useGravity()) << c.when << ": the wreck falls";
    }
}

TEST_F(TransportPlaneTest, TemplateWithoutDropPointsFailsAtSceneBuildTime) {
    AirDropWorld w;
    EXPECT_NO_THROW(Scenes::ValidateTransportPlaneTemplate(Scenes::EnemyTransportPlaneTemplate()));
    // Has health and the plane component but no drop points, so that is the error the validation
    // must report, with the template's name in the message.
    Engine::TemplateOf<EnemyTransportPlane> broken{Engine::Template{"NoDoors", [](Engine::GameObject& root) {
        root.AddComponent<Health>();
        root.AddComponent<EnemyTransportPlane>().health = root.GetComponent<Health>();
    }}};
    try {
        Scenes::ValidateTransportPlaneTemplate(broken);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'NoDoors' has no innerEnemyAirDropPoints"), std::string::npos)
            << e.what();
    }
}

TEST_F(TransportPlaneTest, AreaPositionsFillTheSectorAroundTheDirectionPoint) {
    AirDropWorld w;
    struct Case {
        Vector3 toolPosition, direction;
    };
    // The second case moves the tool and turns its direction, so a sector fixed to the origin or
    // to +z would fail.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}}, Case{{30, 5, -20}, {1, 0, 0}}}) {
        w.area.transform().SetPosition(c.toolPosition);
        w.area.directionPoint->SetPosition(c.toolPosition + c.direction * 70);
        float minR = 1e9f, maxR = 0, minA = 1e9f, maxA = -1e9f;
        for (int i = 0; i < 2000; ++i) {
            Vector3 p = w.area.GetRandomAreaPosition();
            ASSERT_NEAR(p.y, c.toolPosition.y, 1e-3f);
            Vector3 v = p - c.toolPosition;
            minR = std::min(minR, v.Magnitude());
            maxR = std::max(maxR, v.Magnitude());
            float a = Vector3::SignedAngle(c.direction, v, Vector3::up());
            minA = std::min(minA, a);
            maxA = std::max(maxA, a);
        }
        EXPECT_GE(minR, 40 - 1e-3f);
        EXPECT_LE(maxR, 100 + 1e-3f);
        // The limits above show that no sample leaves the sector; these show that 2000 samples
        // come within 2 m of both radii and 2 degrees of both edges, so the whole of it is used.
        EXPECT_LT(minR, 42.0f);
        EXPECT_GT(maxR, 98.0f);
        EXPECT_GE(minA, -50.01f);
        EXPECT_LE(maxA, 50.01f);
        EXPECT_LT(minA, -48.0f);
        EXPECT_GT(maxA, 48.0f);
    }
    // A positive angle turns +z toward +x.
    EXPECT_NEAR(Vector3::Distance(AirDropAreaTool::GetPos({1, 2, 3}, {0, 0, 1}, 10, 90), {11, 2, 3}), 0, 1e-4f);
}

TEST_F(TransportPlaneTest, AreaGizmoDrawsTheMiddleLineBothArcsBothEdgesAndSampleSpheres) {
    AirDropWorld w;
    Engine::DebugLines& lines = Engine::DebugLines::Get();
    // The line list is shared by the whole program, so lines left by earlier drawing would shift
    // the indices below.
    lines.Clear();
    w.area.OnDrawGizmos();
    ASSERT_EQ(lines.Lines().size(), 1u + 36 + 36 + 2);
    EXPECT_EQ(lines.Lines()[0].start, w.area.transform().position());
    EXPECT_EQ(lines.Lines()[0].end, w.area.directionPoint->position());
    EXPECT_EQ(lines.Lines()[0].color, (Engine::Color{0, 1, 1, 1})) << "cyan";
    // Measured from the origin along +z, so it matches the gizmo only while the area stands there
    // and faces that way.
    auto arcEnd = [&](float radius, float angle) { return AirDropAreaTool::GetPos({}, {0, 0, 1}, radius, angle); };
    EXPECT_NEAR(Vector3::Distance(lines.Lines()[1].start, arcEnd(40, -50)), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(lines.Lines()[36].end, arcEnd(40, 50)), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(lines.Lines()[72].end, arcEnd(100, 50)), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(lines.Lines()[74].start, arcEnd(40, 50)), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(lines.Lines()[74].end, arcEnd(100, 50)), 0, 1e-3f);

    lines.Clear();
    w.area.showRandomPos = true;
    w.area.OnDrawGizmos();
    // Each sphere is three circles of 24 lines, so ten add 720 to the 75 of the plain gizmo.
    EXPECT_EQ(lines.Lines().size(), 75u + 10 * 3 * 24) << "ten wire spheres";
}

}  // namespace
}  // namespace Quellfort
