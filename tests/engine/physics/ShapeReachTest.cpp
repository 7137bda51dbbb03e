// Boxes and capsules placed just within contact distance of mesh triangles (below, beside, edge first) or of a
// turned box get their contact; placed just out of it, none. Shapes that cannot reach each other are skipped
// before the convex search, and none that can may be.
#include <cmath>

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

}  // namespace
}  // namespace Engine::Testing
