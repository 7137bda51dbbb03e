// Boxes and capsules placed just within contact distance of mesh triangles (below, beside, edge first) or of a
// turned box get their contact; placed just out of it, none. Shapes that cannot reach each other are skipped
// before the convex search, and none that can may be.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <cmath>
#include <random>

#include "engine/physics/detail/ShapeReach.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class ShapeReachTest : public PhysicsTest {};

TEST_F(ShapeReachTest, ShapesWithinContactDistanceOfATriangleTouchItAndOnlyThen) {
    // A flat triangle at y = 0 over x < 0 and z < 0 (edges along x = 0 and z = 0), and a 45 degree slope
    // y = x - 3 rising toward +x. Bullet meets a triangle only where the shape's box overlaps the triangle's, so a
    // shape touches with its surface a little inside the triangle's and stays clear of it a little outside.
    std::vector<Vector3> v{{-8, 0, -8}, {0, 0, -8}, {0, 0, 0}, {3, 0, -4}, {6, 3, -4}, {6, 3, 4}};
    Object("ground", {0, 0, 0}, "Ground").AddComponent<MeshCollider>(v, std::vector<int>{0, 2, 1, 3, 4, 5});

    const float in = -0.005f;  // overlapping by 5 mm: within every contact distance
    const float out = 0.03f;   // clear by 3 cm: beyond the contact distance of these shapes (under 2 cm)
    const float root2 = std::sqrt(2.0f);
    const float edge = in + 0.04f * (root2 - 1);  // a box's edges are rounded by its 4 cm margin
    // Centres at x = 5, z = -3 beside the slope, the shape's nearest point `s` from it along its normal: a unit box
    // by its lower edge, an upright capsule (radius 0.4, axis ends 0.6 from the centre) by its lower end.
    const auto boxBySlope = [&](float s) { return Vector3{5, 3 + s * root2, -3}; };
    const auto capsuleBySlope = [&](float s) { return Vector3{5, 0.6f + 2 + (s + 0.4f) * root2, -3}; };
    struct Row {
        const char* name;
        bool box;  // or a capsule of radius 0.4, height 2
        Vector3 centre;
        Quaternion rotation;
        bool touches;
        float separation;
    };
    const Row rows[] = {
        {"box on the face", true, {-2, 0.5f + in, -2}, Quaternion::identity(), true, in},
        {"box edge down on the face", true, {-2, 0.5f * root2 + in, -2}, Quaternion::Euler(0, 0, 45), true, edge},
        {"box hanging over the edge", true, {0.45f, 0.5f + in, -2}, Quaternion::identity(), true, in},
        {"box edge on the slope", true, boxBySlope(in), Quaternion::identity(), true, edge},
        {"box edge clear of the slope", true, boxBySlope(out), Quaternion::identity(), false, 0},
        {"box turned, corner beside the edge", true, {0.5f * root2 + out, 0, -2}, Quaternion::Euler(0, 0, 45), false, 0},
        {"capsule end on the slope", false, capsuleBySlope(in), Quaternion::identity(), true, in},
        {"capsule end clear of the slope", false, capsuleBySlope(out), Quaternion::identity(), false, 0},
        {"capsule lying on the face", false, {-2, 0.4f + in, -2}, Quaternion::Euler(0, 0, 90), true, in},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject& o = Object("shape", row.centre, "Enemy");
        o.transform().SetRotation(row.rotation);
        if (row.box) o.AddComponent<BoxCollider>();
        else o.AddComponent<CapsuleCollider>(0.4f, 2.0f);
        o.AddComponent<Rigidbody>().SetUseGravity(false);
        auto& log = o.AddComponent<ContactLog>();
        world.Frame();
        ASSERT_EQ(log.collisions.size(), row.touches ? 1u : 0u);
        if (row.touches) {
            const Collision& c = log.collisions[0];
            ASSERT_GT(c.contactCount, 0);
            for (int i = 0; i < c.contactCount; ++i) EXPECT_NEAR(c.GetContact(i).separation, row.separation, 2e-3f);
        }
        DestroyImmediate(&o);
        world.Frame();
    }
}

TEST_F(ShapeReachTest, ACapsuleWithinContactDistanceOfATurnedBoxTouchesItAndOnlyThen) {
    // A long thin box turned 30 degrees about y (a wing: its box in the world is far larger than it), and a
    // capsule (radius 0.4, height 2) placed off one of its faces, its surface `s` from that face. The capsule
    // first waits a step 10 cm farther out, inside the wing's box, so the pair is already being tested when it
    // comes near (a pair's first test is always Bullet's full one).
    const Quaternion turn = Quaternion::Euler(0, 30, 0);
    GameObject& wing = Object("wing", {0, 1, 0}, "Ground");
    wing.transform().SetRotation(turn);
    wing.AddComponent<BoxCollider>(Vector3{10, 0.5f, 2});
    const Vector3 front = turn * Vector3{0, 0, 1};
    const Vector3 tip = turn * Vector3{1, 0, 0};
    struct Row {
        const char* name;
        Vector3 centre;
        Vector3 outward;  // the way off the face
        bool touches;
    };
    const float in = -0.005f, out = 0.03f;
    const Row rows[] = {
        {"by the front face", Vector3{0, 1, 0} + front * (1 + 0.4f + in) + tip * 2.0f, front, true},
        {"clear of the front face", Vector3{0, 1, 0} + front * (1 + 0.4f + out) + tip * 2.0f, front, false},
        {"by the tip", Vector3{0, 1, 0} + tip * (5 + 0.4f + in) + front * 0.5f, tip, true},
        {"clear of the tip", Vector3{0, 1, 0} + tip * (5 + 0.4f + out) + front * 0.5f, tip, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject& o = Object("capsule", row.centre + row.outward * 0.1f, "Enemy");
        o.AddComponent<CapsuleCollider>(0.4f, 2.0f);
        o.AddComponent<Rigidbody>().SetUseGravity(false);
        auto& log = o.AddComponent<ContactLog>();
        world.Frame();
        ASSERT_TRUE(log.collisions.empty());
        o.transform().SetPosition(row.centre);
        world.Frame();
        ASSERT_EQ(log.collisions.size(), row.touches ? 1u : 0u);
        if (row.touches) {
            EXPECT_NEAR(log.collisions[0].GetContact(0).separation, in, 2e-3f);
        }
        DestroyImmediate(&o);
        world.Frame();
    }
}

// The distance Bullet's convex search finds between the shapes, margins included (negative when they overlap).
btScalar SearchedDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                          const btTransform& poseB) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector search(&a, &b, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    btPointCollector points;
    search.getClosestPoints(input, points, nullptr);
    return points.m_hasResult ? points.m_distance : BT_LARGE_FLOAT;
}

TEST(ShapeReach, ABoxAndATriangleFoundOutOfReachAreFartherApartThanTheReach) {
    // Boxes of many proportions (a wing, a hull, a crate) turned every way around triangles of every shape, near
    // enough that edges, corners and faces of both come within reach of one another. Every pair the quick check
    // skips must be found by the convex search farther apart than the reach; and the check must skip many.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto vector = [&](float scale) { return btVector3(unit(random), unit(random), unit(random)) * scale; };
    const btScalar reach = 0.05f;
    int skipped = 0;
    const int cases = 4000;
    for (int n = 0; n < cases; ++n) {
        const btVector3 half(0.2f + 3 * std::fabs(unit(random)), 0.2f + std::fabs(unit(random)),
                             0.2f + 2 * std::fabs(unit(random)));
        btBoxShape box(half);
        box.setMargin(0.04f);
        const btVector3 axis = vector(1).length2() > 1e-6f ? vector(1).normalized() : btVector3(0, 1, 0);
        const btTransform boxPose(btQuaternion(axis, 3.2f * unit(random)), vector(0.5f));
        btTriangleShape triangle(vector(4), vector(4), vector(4));
        triangle.setMargin(unit(random) > 0 ? 0.04f : 0);
        // Only pairs near each other count: within a box length, where the quick check has work to do.
        const btScalar gap = SearchedDistance(box, boxPose, triangle, btTransform::getIdentity());
        if (gap > 3) continue;
        const btTransform trianglePose = btTransform::getIdentity();
        if (!PhysicsDetail::TriangleOutOfReach(box, boxPose, triangle, trianglePose, reach)) continue;
        ++skipped;
        SCOPED_TRACE(n);
        ASSERT_GT(SearchedDistance(box, boxPose, triangle, trianglePose), reach - 1e-4f);
    }
    EXPECT_GT(skipped, cases / 10);
}

}  // namespace
}  // namespace Engine::Testing
