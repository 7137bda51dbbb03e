// Sphere sweeps against each shape, where the answer is known exactly: faces, grazing passes, edges and corners
// (a box's edges are rounded by its 0.04 margin), capsule caps, triangles from both sides, and sweeps that
// start touching or inside.
#include <cmath>
#include <optional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

enum class Target { Ball, Box, Capsule, Triangle };

// The centre of every target; the box is 2 m wide (core 0.96 m from its centre, rounded by 0.04 m), the ball's
// radius 1 m, the capsule stands 3 m tall with a 0.5 m radius, the triangle faces +z.
constexpr Vector3 kCentre{0, 0, 10};
constexpr float kCore = 0.96f, kRounding = 0.04f;

class SphereSweepTest : public PhysicsTest {
protected:
    void Place(Target target) {
        switch (target) {
            case Target::Ball: Ball("ball", kCentre, 1.0f); break;
            case Target::Box: Box("box", kCentre, {2, 2, 2}); break;
            case Target::Capsule: Object("capsule", kCentre).AddComponent<CapsuleCollider>(0.5f, 3.0f); break;
            case Target::Triangle:
                Object("triangle", kCentre)
                    .AddComponent<MeshCollider>(std::vector<Vector3>{{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}},
                                                std::vector<int>{0, 1, 2});
                break;
        }
    }
};

struct Expected {
    float distance;
    Vector3 point, normal;
};

struct Row {
    const char* name;
    Target target;
    Vector3 origin, direction;
    float radius, maxDistance;
    std::optional<Expected> hit;
};

const Vector3 kDiagonal = Vector3{1, 1, 1}.Normalized();  // toward the box's near corner
const Vector3 kSlant = Vector3{1, 0, 1}.Normalized();     // toward the box's near vertical edge
const Vector3 kCorner = kCentre + Vector3{-kCore, -kCore, -kCore};
const Vector3 kEdge = kCentre + Vector3{-kCore, 0.3f, -kCore};
const float kGrazeBall = std::sqrt(1.5f * 1.5f - 1.4f * 1.4f);         // how far before the ball's centre
const float kGrazeEdge = std::sqrt(0.54f * 0.54f - 0.49f * 0.49f);     // how far before the box's edge
const float kCapTilt = std::sqrt(0.75f);

const Row kRows[] = {
    {"ball head-on", Target::Ball, {0, 0, 0}, {0, 0, 1}, 0.5f, 50, Expected{8.5f, {0, 0, 9}, {0, 0, -1}}},
    {"ball grazed", Target::Ball, {1.4f, 0, 0}, {0, 0, 1}, 0.5f, 50,
     Expected{10 - kGrazeBall, Vector3{1.4f, 0, -kGrazeBall} / 1.5f + kCentre, Vector3{1.4f, 0, -kGrazeBall} / 1.5f}},
    {"ball passed beside", Target::Ball, {1.51f, 0, 0}, {0, 0, 1}, 0.5f, 50, std::nullopt},
    {"ball out of reach", Target::Ball, {0, 0, 0}, {0, 0, 1}, 0.5f, 8.4f, std::nullopt},
    {"ball left from touching", Target::Ball, {0, 0, 8.5f}, {0, 0, -1}, 0.5f, 5, std::nullopt},
    {"ball slid along", Target::Ball, {0, 0, 8.5f}, {1, 0, 0}, 0.5f, 5, std::nullopt},
    {"ball entered from overlapping", Target::Ball, {0, 0, 9}, {0, 0, 1}, 0.5f, 5,
     Expected{0, {0, 0, 9}, {0, 0, -1}}},
    {"box face", Target::Box, {0.3f, 0.2f, 0}, {0, 0, 1}, 0.5f, 50, Expected{8.5f, {0.3f, 0.2f, 9}, {0, 0, -1}}},
    {"box rounded edge", Target::Box, kEdge - kSlant * 5, kSlant, 0.5f, 50,
     Expected{5 - 0.5f - kRounding, kEdge - kSlant * kRounding, -kSlant}},
    {"box rounded corner", Target::Box, kCorner - kDiagonal * 5, kDiagonal, 0.5f, 50,
     Expected{5 - 0.5f - kRounding, kCorner - kDiagonal * kRounding, -kDiagonal}},
    {"box edge grazed", Target::Box, {1.45f, 0, 0}, {0, 0, 1}, 0.5f, 50,
     Expected{10 - kCore - kGrazeEdge, Vector3{kCore, 0, 10 - kCore} + Vector3{0.49f, 0, -kGrazeEdge} / 0.54f * kRounding,
              Vector3{0.49f, 0, -kGrazeEdge} / 0.54f}},
    {"box passed beside", Target::Box, {1.55f, 0, 0}, {0, 0, 1}, 0.5f, 50, std::nullopt},
    {"box left from inside", Target::Box, {0.5f, 0, 10}, {1, 0, 0}, 0.1f, 5, Expected{0, {0.5f, 0, 10}, {-1, 0, 0}}},
    {"capsule side", Target::Capsule, {0, 0.4f, 0}, {0, 0, 1}, 0.5f, 50, Expected{9, {0, 0.4f, 9.5f}, {0, 0, -1}}},
    {"capsule cap from above", Target::Capsule, {0, 10, 10}, {0, -1, 0}, 0.5f, 50, Expected{8, {0, 1.5f, 10}, {0, 1, 0}}},
    {"capsule cap from aside", Target::Capsule, {0, 1.5f, 0}, {0, 0, 1}, 0.5f, 50,
     Expected{10 - kCapTilt, {0, 1.25f, 10 - 0.5f * kCapTilt}, {0, 0.5f, -kCapTilt}}},
    {"triangle front", Target::Triangle, {0, 0, 20}, {0, 0, -1}, 0.5f, 50, Expected{9.5f, {0, 0, 10}, {0, 0, 1}}},
    {"triangle back", Target::Triangle, {0, 0, 0}, {0, 0, 1}, 0.5f, 50, Expected{9.5f, {0, 0, 10}, {0, 0, -1}}},
    {"triangle edge", Target::Triangle, {0, -10, 10}, {0, 1, 0}, 0.5f, 50, Expected{7.5f, {0, -2, 10}, {0, -1, 0}}},
    {"triangle corner", Target::Triangle, {0, 10, 10}, {0, -1, 0}, 0.5f, 50, Expected{7.5f, {0, 2, 10}, {0, 1, 0}}},
    {"triangle passed over", Target::Triangle, {0, 10, 10.6f}, {0, -1, 0}, 0.5f, 50, std::nullopt},
};

TEST_F(SphereSweepTest, HitsEachShapeWhereItsSurfaceIs) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Place(row.target);
        const auto hit = Physics::SphereCast(row.origin, row.radius, row.direction, row.maxDistance);
        const auto all = Physics::SphereCastAll(row.origin, row.radius, row.direction, row.maxDistance);
        ASSERT_EQ(hit.has_value(), row.hit.has_value());
        ASSERT_EQ(all.size(), row.hit ? 1u : 0u);
        if (row.hit) {
            // A sweep stops within a thousandth of a unit of the surface, as Bullet's does.
            EXPECT_NEAR(hit->distance, row.hit->distance, 3e-3f);
            EXPECT_LT(Vector3::Distance(hit->point, row.hit->point), 1e-2f);
            EXPECT_LT(Vector3::Distance(hit->normal, row.hit->normal), 1e-2f);
            EXPECT_EQ(all[0].collider, hit->collider);
            EXPECT_EQ(all[0].distance, hit->distance);
        }
        for (Collider* c : Physics::OverlapSphere(kCentre, 5)) DestroyImmediate(&c->gameObject());
    }
}

}  // namespace
}  // namespace Engine::Testing
