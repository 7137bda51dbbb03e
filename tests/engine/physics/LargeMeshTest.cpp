// A large triangle mesh (a terrain) is kept in tiles: rays, sweeps and resting bodies find exactly the surface
// a single tree over all its triangles would give, across the tile seams too, and it stays one collider.
#include <cmath>
#include <optional>
#include <random>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

constexpr int kCells = 80;  // 80 x 80 cells of 1 m: 12 800 triangles, far beyond one tile
constexpr float kHalf = kCells / 2.0f;

float Height(float x, float z) { return 2.0f * std::sin(x * 0.21f) + 1.5f * std::cos(z * 0.17f) + 0.05f * x; }

struct Terrain {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

// A height grid split as a terrain is: two up-facing triangles per cell.
Terrain MakeTerrain() {
    Terrain t;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            const float x = -kHalf + static_cast<float>(i), z = -kHalf + static_cast<float>(j);
            t.vertices.push_back({x, Height(x, z), z});
        }
    const auto at = [](int i, int j) { return j * (kCells + 1) + i; };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            t.indices.insert(t.indices.end(), {a, d, c, a, c, b});
        }
    return t;
}

// The nearest front-facing triangle along the ray, by testing every triangle (Moller-Trumbore).
std::optional<float> BruteForceRay(const Terrain& t, Vector3 origin, Vector3 direction, float maxDistance) {
    std::optional<float> best;
    for (std::size_t k = 0; k < t.indices.size(); k += 3) {
        const Vector3 a = t.vertices[t.indices[k]], b = t.vertices[t.indices[k + 1]], c = t.vertices[t.indices[k + 2]];
        const Vector3 e1 = b - a, e2 = c - a;
        if (Vector3::Dot(Vector3::Cross(e1, e2), direction) >= 0) continue;  // seen from behind
        const Vector3 p = Vector3::Cross(direction, e2);
        const float det = Vector3::Dot(e1, p);
        if (std::fabs(det) < 1e-9f) continue;
        const Vector3 s = origin - a;
        const float u = Vector3::Dot(s, p) / det;
        const Vector3 q = Vector3::Cross(s, e1);
        const float v = Vector3::Dot(direction, q) / det;
        const float d = Vector3::Dot(e2, q) / det;
        if (u < 0 || v < 0 || u + v > 1 || d < 0 || d > maxDistance) continue;
        if (!best || d < *best) best = d;
    }
    return best;
}

class LargeMeshTest : public PhysicsTest {
protected:
    LargeMeshTest() : terrain(MakeTerrain()) {
        mesh = &Object("terrain", Vector3::zero(), "Ground").AddComponent<MeshCollider>(terrain.vertices, terrain.indices);
    }
    Terrain terrain;
    MeshCollider* mesh = nullptr;
};

TEST_F(LargeMeshTest, RaysFindTheNearestFrontFaceAsATestOfEveryTriangleDoes) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> across(-kHalf - 5, kHalf + 5), up(-3, 12), turn(-1, 1);
    int hits = 0;
    for (int n = 0; n < 300; ++n) {
        const Vector3 origin{across(random), up(random) + 6, across(random)};
        const Vector3 direction = Vector3{turn(random), -0.35f - 0.65f * std::fabs(turn(random)), turn(random)}.Normalized();
        SCOPED_TRACE(::testing::Message() << "ray " << n);
        const std::optional<float> expected = BruteForceRay(terrain, origin, direction, 120);
        const std::optional<RaycastHit> hit = Physics::Raycast(origin, direction, 120);
        ASSERT_EQ(hit.has_value(), expected.has_value());
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(hit->collider, mesh);
        EXPECT_NEAR(hit->distance, *expected, 2e-3f);
        EXPECT_GT(hit->normal.y, 0.0f);
    }
    EXPECT_GT(hits, 200);  // most rays come down on the terrain
    EXPECT_FALSE(Physics::Raycast({3, -20, 3}, Vector3::up(), 40));  // from below: back faces only
}

TEST_F(LargeMeshTest, ASweepAcrossManyTilesReportsTheMeshOnceAtItsNearestHit) {
    // Low over the terrain from one corner to the other, through every tile on the diagonal.
    const Vector3 from{-kHalf + 1, 6, -kHalf + 1}, to{kHalf - 1, 6, kHalf - 1};
    const Vector3 direction = (to - from).Normalized();
    const std::vector<RaycastHit> hits = Physics::SphereCastAll(from, 1.0f, direction, Vector3::Distance(from, to));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, mesh);
    const std::optional<RaycastHit> first = Physics::SphereCast(from, 1.0f, direction, Vector3::Distance(from, to));
    ASSERT_TRUE(first);
    EXPECT_NEAR(hits[0].distance, first->distance, 1e-4f);
}

TEST_F(LargeMeshTest, BallsDroppedOnTileSeamsRestOnTheSurfaceWithOneContactReport) {
    // x = 0 and z = 0 are seams of the 10 m tiles an 80 m mesh of this density is split into.
    const Vector3 drops[] = {{0, 0, 0}, {0, 0, 13.5f}, {-20, 0, 0}, {7.3f, 0, -11.1f}};
    std::vector<ContactLog*> logs;
    std::vector<GameObject*> balls;
    for (const Vector3& at : drops) {
        GameObject& ball = Object("ball", {at.x, Height(at.x, at.z) + 2.0f, at.z}, "Enemy");
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>(0.5f);
        logs.push_back(&ball.AddComponent<ContactLog>());
        balls.push_back(&ball);
    }
    auto& terrainLog = mesh->gameObject().AddComponent<ContactLog>();
    world.Seconds(1.0f);  // long enough to land (after about 0.5 s), too short to roll far down the slopes
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 p = balls[i]->transform().position();
        EXPECT_NEAR(p.y - 0.5f, Height(p.x, p.z), 0.2f);  // resting on the surface, not through it
        EXPECT_EQ(logs[i]->collisions.size(), 1u);
    }
    EXPECT_EQ(terrainLog.collisions.size(), balls.size());
}

}  // namespace
}  // namespace Engine::Testing
