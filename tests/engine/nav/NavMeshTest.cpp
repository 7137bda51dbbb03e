// Baking navigation meshes from triangle soups and querying them.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationService.h"
#include "tests/engine/nav/NavScene.h"

namespace Engine::Testing {
namespace {

// The tests expect walkable ground to stop about 0.5 m short of an edge, so the rim of this hole
// is looked for near 3.5 and the ground's outer edge at 20 near 19.5.
const Rect kHole{-3, -3, 3, 3};

TriangleSoup FlatWithHole() {
    TriangleSoup soup;
    soup.AddGrid({-20, -20, 20, 20}, 1.0f, [](float, float) { return 0.0f; }, &kHole);
    return soup;
}

// Hands back the caller's own mesh, not a copy. A failed bake is reported but does not stop the
// test.
NavMesh& Baked(NavMesh& mesh, const TriangleSoup& soup, const NavMeshBuildSettings& settings = {}) {
    std::string error;
    EXPECT_TRUE(mesh.Bake(soup.vertices, soup.indices, settings, &error)) << error;
    return mesh;
}

// True when the segment a-b passes through the open rectangle (sampled every 5 cm).
bool SegmentCrosses(Vector3 a, Vector3 b, const Rect& r) {
    // At least one step, so two equal points do not divide by zero. A 10 m segment gets about 200
    // steps, with both ends tested. Height plays no part, as only x and z are compared with the
    // rectangle.
    const int samples = std::max(1, static_cast<int>(Vector3::Distance(a, b) / 0.05f));
    for (int i = 0; i <= samples; ++i) {
        const Vector3 p = Vector3::Lerp(a, b, static_cast<float>(i) / samples);
        if (r.Contains(p.x, p.z)) return true;
    }
    return false;
}

TEST(NavMeshBake, RejectsBadInputWithAReasonAndKeepsThePreviousMesh) {
    const TriangleSoup flat = TriangleSoup::Flat(10);
    TriangleSoup wall;
    // A vertical quad in the plane x = 0: valid triangles, but none flat enough to walk on.
    wall.AddQuad({0, 0, -5}, {0, 5, -5}, {0, 5, 5}, {0, 0, 5});
    NavMeshBuildSettings noCells;
    noCells.cellSize = 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row is wrong in one way and names a piece of the message expected for it. Every row is
    // run against a fresh mesh and against one that is already baked.
    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        NavMeshBuildSettings settings;
        const char* reason;
    } cases[] = {
        {"empty", {}, {}, {}, "no triangles"},
        {"ragged indices", flat.vertices, {0, 1, 2, 3}, {}, "multiple of 3"},
        {"index out of range", flat.vertices, {0, 1, 9999}, {}, "outside"},
        {"not finite", {{0, 0, 0}, {0, 0, 1}, {nan, 0, 0}}, {0, 1, 2}, {}, "not finite"},
        {"only a wall", wall.vertices, wall.indices, {}, "no walkable"},
        {"zero cell size", flat.vertices, flat.indices, noCells, "cell size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh fresh;
        std::string error;
        EXPECT_FALSE(fresh.Bake(c.vertices, c.indices, c.settings, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(fresh.IsBaked());

        NavMesh previous;
        Baked(previous, flat);
        // Passing null for the error must be accepted, and the refused bake must leave the earlier
        // mesh able to answer the query that follows.
        EXPECT_FALSE(previous.Bake(c.vertices, c.indices, c.settings, nullptr));
        EXPECT_TRUE(previous.SamplePosition({1, 0.5f, 1}, 1.0f).has_value());
    }
}

TEST(NavMeshBake, DownFacingTrianglesAreWalkableOnlyWhenTwoSided) {
    TriangleSoup flipped = TriangleSoup::Flat(10);
    // Swapping two corners of a triangle reverses its winding, so it faces down while its
    // positions stay the same.
    for (std::size_t i = 0; i < flipped.indices.size(); i += 3) std::swap(flipped.indices[i + 1], flipped.indices[i + 2]);
    NavMesh mesh;
    Baked(mesh, flipped);
    EXPECT_TRUE(mesh.SamplePosition({0, 0.3f, 0}, 0.5f).has_value());

    NavMeshBuildSettings oneSided;
    oneSided.twoSidedTriangles = false;
    std::string error;
    // With one-sided triangles, the same soup that baked above has nothing left to walk on.
    EXPECT_FALSE(NavMesh().Bake(flipped.vertices, flipped.indices, oneSided, &error));
    EXPECT_NE(error.find("no walkable"), std::string::npos) << error;
}

TEST(NavMeshBake, TilesJoinIntoOneWalkableSurface) {
    const TriangleSoup ground = TriangleSoup::Flat(100, 10);
    // Size 0 bakes everything as one tile. Counted in cells, 64 of 0.5 m make a 32 m tile, so each
    // 200 m side spans 6.25 tiles, well over the four by four that 16 stands for.
    for (int tileSize : {0, 64}) {
        SCOPED_TRACE(tileSize);
        NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        settings.tileSize = tileSize;
        NavMesh mesh;
        Baked(mesh, ground, settings);
        if (tileSize == 0)
            EXPECT_EQ(mesh.TileCount(), 1);
        else
            EXPECT_GT(mesh.TileCount(), 16);
        const Vector3 from{-95, 0, -90}, to{95, 0, 92};
        const NavPath path = mesh.FindPath(from, to);
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        // The straight distance is about 263 m. A path within 0.5 m of it shows that the seams
        // between tiles neither block the way nor force a detour.
        EXPECT_NEAR(path.Length(), Vector3::Distance(from, to), 0.5f);
    }
}

TEST(NavMeshQuery, SamplePositionFindsTheNearestWalkablePoint) {
    NavMesh mesh;
    Baked(mesh, FlatWithHole());
    // The last two rows ask from the same point: the rim is 3.5 m away, so a reach of 5 finds it
    // and a reach of 2 does not. The distance is unused where nothing is found.
    struct Case {
        Vector3 point;
        float maxDistance;
        bool found;
        float expectedDistance;  // from the point to what is found
    } cases[] = {
        {{8, 1.0f, 5}, 2.0f, true, 1.0f},   // straight down onto the ground
        {{8, 5.0f, 5}, 2.0f, false, 0},     // too high above it
        {{60, 0, 0}, 5.0f, false, 0},       // beside the mesh
        {{0, 0, 0}, 5.0f, true, 3.5f},      // in the hole: its edge, kept clear by the agent radius
        {{0, 0, 0}, 2.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point << " within " << c.maxDistance);
        const std::optional<Vector3> hit = mesh.SamplePosition(c.point, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.found);
        // A miss has no point to measure, and the line above has already checked that it was
        // expected.
        if (!hit) continue;
        EXPECT_NEAR(Vector3::Distance(*hit, c.point), c.expectedDistance, 0.35f);
        EXPECT_NEAR(hit->y, 0.0f, 0.2f);
    }
}

TEST(NavMeshQuery, PathsGoAroundHolesAndStopShortOfIslands) {
    TriangleSoup soup = FlatWithHole();
    // The ground ends at x = 20 and the island starts at 30, so a 10 m gap separates them and no
    // path can cross it.
    soup.AddGrid({30, -5, 40, 5}, 1.0f, [](float, float) { return 0.0f; });  // an island east of the ground
    NavMesh mesh;
    Baked(mesh, soup);

    const Vector3 west{-10, 0, 0.2f}, east{10, 0, -0.3f};
    const NavPath around = mesh.FindPath(west, east);
    ASSERT_EQ(around.status, NavPathStatus::Complete);
    // Start, end and at least one bend between them: the direct line runs through the hole.
    ASSERT_GE(around.corners.size(), 3u);
    for (std::size_t i = 1; i < around.corners.size(); ++i)
        EXPECT_FALSE(SegmentCrosses(around.corners[i - 1], around.corners[i], kHole)) << "segment " << i;
    EXPECT_NEAR(HorizontalDistance(around.corners.back(), east), 0.0f, 0.05f);

    const NavPath toIsland = mesh.FindPath(west, {35, 0, 0});
    // An unreachable goal still gives a path, and it ends at the ground's east edge, the side
    // facing the island.
    ASSERT_EQ(toIsland.status, NavPathStatus::Partial);
    EXPECT_NEAR(toIsland.corners.back().x, 19.5f, 0.4f);

    EXPECT_EQ(mesh.FindPath({0, 0, 0}, east).status, NavPathStatus::Invalid);  // starts in the hole, 3 m from ground
}

TEST(NavMeshQuery, RaycastStopsAtTheEdgeOfTheHole) {
    NavMesh mesh;
    Baked(mesh, FlatWithHole());
    NavMeshHit hit;
    ASSERT_TRUE(mesh.Raycast({-10, 0, 0}, {10, 0, 0}, &hit));
    // The ray starts at x = -10 and meets the rim near -3.5, which makes 6.5 m. The normal points
    // back towards the start, along -x.
    EXPECT_NEAR(hit.position.x, -3.5f, 0.35f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);
    EXPECT_NEAR(hit.distance, 6.5f, 0.35f);
    // At z = 8 the ray passes beside the hole. Raycast returns false but must still fill in the
    // hit, with the end of the ray as its position; the values from the first ray would fail the
    // next check.
    EXPECT_FALSE(mesh.Raycast({-10, 0, 8}, {10, 0, 8}, &hit));
    EXPECT_NEAR(hit.position.x, 10.0f, 1e-4f);
}

// Stands in for the physics library's collider: a flat rectangle at a height.
class FakeCollider : public Component {
public:
    FakeCollider(Rect area, float y) : _area(area), _y(y) {}
    void CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
        TriangleSoup soup;
        soup.AddGrid(_area, 1.0f, [this](float, float) { return _y; });
        // Appends to lists that may already hold other colliders, so its indices are shifted by
        // the vertices present beforehand. After a 20 by 20 area with 1600 vertices, index 0
        // becomes 1600. The count must be taken before the insert.
        const int offset = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), soup.vertices.begin(), soup.vertices.end());
        for (int i : soup.indices) indices.push_back(i + offset);
    }

private:
    Rect _area;
    float _y;
};

TEST(NavMeshBake, FromCollidersTakesEnabledCollidersOfTheLayerOnly) {
    TestWorld world;
    auto& nav = world.runtime().AddService<NavigationService>();
    constexpr int kGround = 8, kOther = 3;
    auto addCollider = [&](Rect area, float y, int layer) -> FakeCollider& {
        GameObject& o = world.Create("collider");
        o.SetLayer(layer);
        return o.AddComponent<FakeCollider>(area, y);
    };
    // Two ground pieces meet at x = 0. The other two colliders must be ignored: one is on another
    // layer, 5 m up, and one is on the right layer but disabled.
    addCollider({-20, -10, 0, 10}, 0, kGround);
    addCollider({0, -10, 20, 10}, 0, kGround);
    addCollider({-5, -5, 5, 5}, 5, kOther);
    addCollider({40, -10, 60, 10}, 0, kGround).SetEnabled(false);

    std::string error;
    ASSERT_TRUE(nav.BakeFromColliders<FakeCollider>(kGround, {}, &error)) << error;
    const NavMesh& mesh = nav.navMesh();
    const NavPath path = mesh.FindPath({-15, 0, 0}, {15, 0, 0});
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // A length of 30 m, the straight distance, shows that the two pieces were joined at x = 0
    // without a detour.
    EXPECT_NEAR(path.Length(), 30.0f, 0.1f);
    // These two points lie right on the ignored colliders, so a hit would mean that one of them
    // was baked.
    EXPECT_FALSE(mesh.SamplePosition({0, 5, 0}, 0.5f).has_value());
    EXPECT_FALSE(mesh.SamplePosition({50, 0, 0}, 0.5f).has_value());
}

}  // namespace
}  // namespace Engine::Testing
