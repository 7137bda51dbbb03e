/*
 * Checks that colliders turn themselves into world-space triangles and append them to lists the
 * caller already holds. `Collect` starts each list with one placeholder vertex, so correct indices
 * begin at 1 and the loops over vertices skip entry 0. `ExpectClosedAround` then judges winding
 * and extent around a known inner point for the box, sphere and capsule, while the mesh collider
 * is compared vertex by vertex.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class TrianglesTest : public PhysicsTest {};

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

Mesh Collect(const Collider& c) {
    Mesh m;
    m.vertices.push_back({});  // earlier content, so indices must be offset
    c.CollectWorldTriangles(m.vertices, m.indices);
    return m;
}

// Every triangle's Cross(b − a, c − a) points away from `inside`, and every vertex lies within `reach` of it.
void ExpectClosedAround(const Mesh& m, Vector3 inside, float reach, const char* what) {
    // ASSERT_* returns from this helper only, so the calling test goes on after a failure here.
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vector3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        ASSERT_NE(m.indices[t], 0) << what;
        Vector3 normal = Vector3::Cross(b - a, c - a);
        // A cross product of almost no length means a collapsed triangle, whose direction could
        // not be judged below.
        EXPECT_GT(normal.Magnitude(), 1e-6f) << what << " triangle " << t / 3;
        EXPECT_GT(Vector3::Dot(normal, (a + b + c) / 3 - inside), 0) << what << " triangle " << t / 3;
    }
    for (std::size_t i = 1; i < m.vertices.size(); ++i)
        EXPECT_LE(Vector3::Distance(m.vertices[i], inside), reach + 1e-4f) << what;
}

TEST_F(TrianglesTest, PrimitivesGiveOutwardWorldTrianglesAtTheirScaledPlace) {
    GameObject& parent = Object("parent", {10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject& o = Object("child", {10, 0, 0}, "Default", &parent.transform());

    BoxCollider& box = o.AddComponent<BoxCollider>(Vector3{1, 2, 3}, Vector3{0, 1, 0});
    Mesh boxMesh = Collect(box);
    EXPECT_EQ(boxMesh.indices.size(), 36u);  // 12 triangles
    // The child's origin is at (10, 0, 0) in the world; the local centre (0, 1, 0) is doubled by
    // the parent's scale, giving y = 2.
    Vector3 boxCenter{10, 2, 0};
    // The scaled box measures 2 × 4 × 6, so its corners lie half the diagonal from the centre, √56
    // / 2 ≈ 3.74.
    ExpectClosedAround(boxMesh, boxCenter, 0.5f * std::sqrt(4.f + 16.f + 36.f), "box");
    // Rotated by 90° about y: the 3-unit local z extent (6 after scaling) now lies along world x.
    float minX = 1e9f, maxX = -1e9f;
    for (std::size_t i = 1; i < boxMesh.vertices.size(); ++i) {
        minX = std::min(minX, boxMesh.vertices[i].x);
        maxX = std::max(maxX, boxMesh.vertices[i].x);
    }
    EXPECT_NEAR(maxX - minX, 6.0f, 1e-4f);

    // The local centre (0, 0, 1) is scaled to (0, 0, 2) and turned onto +x, so it lands at x = 12;
    // the radius 0.5 becomes 1.
    ExpectClosedAround(Collect(o.AddComponent<SphereCollider>(0.5f, Vector3{0, 0, 1})), {12, 0, 0}, 1.0f, "sphere");
    CapsuleCollider& capsule = o.AddComponent<CapsuleCollider>(0.5f, 3.0f);
    Mesh capsuleMesh = Collect(capsule);
    ExpectClosedAround(capsuleMesh, {10, 0, 0}, 3.0f, "capsule");
    float top = -1e9f;
    for (std::size_t i = 1; i < capsuleMesh.vertices.size(); ++i) top = std::max(top, capsuleMesh.vertices[i].y);
    EXPECT_NEAR(top, 3.0f, 1e-4f);  // half of the scaled height of 6
}

TEST_F(TrianglesTest, MeshGivesItsOwnTrianglesInWorldSpace) {
    GameObject& o = Object("terrain", {0, 5, 0}, "Ground");
    o.transform().SetLocalScale({2, 1, 2});
    MeshCollider& mesh = o.AddComponent<MeshCollider>(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
                                                      std::vector<int>{0, 1, 2});
    Mesh m = Collect(mesh);
    ASSERT_EQ(m.indices, (std::vector<int>{1, 2, 3}));
    // Entry 2 is the collider's vertex 1 because of the placeholder: (0, 0, 1) scaled by (2, 1, 2)
    // is (0, 0, 2), then moved up by 5.
    EXPECT_EQ(m.vertices[2], (Vector3{0, 5, 2}));
    EXPECT_EQ(m.vertices[3], (Vector3{2, 5, 0}));
    // Three ways to be invalid: a count that is not a multiple of three, an index past the single
    // vertex, and a negative index.
    EXPECT_THROW(MeshCollider({{0, 0, 0}}, {0, 0}), std::invalid_argument);
    EXPECT_THROW(MeshCollider({{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
    EXPECT_THROW(MeshCollider({{0, 0, 0}}, {0, 0, -1}), std::invalid_argument);
    // The navigation bake reads the ground layer's colliders.
    auto ground = Physics::CollidersOnLayer(Layer("Ground"));
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0], &mesh);
}

}  // namespace
}  // namespace Engine::Testing
