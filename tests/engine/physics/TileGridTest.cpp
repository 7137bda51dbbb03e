// A ray or a box cast through a tile's bins hands on the very triangles the tile tree's own walk hands on, in
// the same order and with the same corners, for long and short rays, rays straight down onto corners and edges, rays along
// the grid's lines and seams; a tile whose triangles do not lie over the ground plane gets no bins.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/detail/MeshTiles.h"
#include "engine/physics/detail/TileTrees.h"

namespace Engine::PhysicsDetail {
namespace {

struct Met {
    int part, triangle;
    btVector3 corners[3];
    bool operator==(const Met& o) const {
        return part == o.part && triangle == o.triangle && corners[0] == o.corners[0] && corners[1] == o.corners[1] &&
               corners[2] == o.corners[2];
    }
};

class Recorder : public btTriangleCallback {
public:
    void processTriangle(btVector3* triangle, int part, int index) override {
        met.push_back({part, index, {triangle[0], triangle[1], triangle[2]}});
    }
    std::vector<Met> met;
};

// A height grid of `cells` x `cells` cells of `size`, two triangles a cell, tiled and given its trees.
struct TiledMesh {
    std::vector<btScalar> xyz;
    std::vector<int> indices;
    std::vector<MeshTile> tiles;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    std::vector<std::unique_ptr<btCollisionShape>> trees;

    TiledMesh(int cells, float size, float (*height)(float, float)) {
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                const float x = size * static_cast<float>(i - cells / 2), z = size * static_cast<float>(j - cells / 2);
                xyz.insert(xyz.end(), {x, height(x, z), z});
            }
        const auto at = [cells](int i, int j) { return j * (cells + 1) + i; };
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                indices.insert(indices.end(), {a, d, c, a, c, b});
            }
        Build();
    }
    TiledMesh(std::vector<btScalar> corners, std::vector<int> triangles)
        : xyz(std::move(corners)), indices(std::move(triangles)) {
        Build();
    }

    void Build() {
        tiles = GroupIntoTiles(xyz, indices, 256);
        for (const MeshTile& tile : tiles) {
            meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
                tile.indexCount / 3, indices.data() + tile.firstIndex, static_cast<int>(3 * sizeof(int)),
                static_cast<int>(xyz.size() / 3), xyz.data(), static_cast<int>(3 * sizeof(btScalar))));
            meshes.back()->setPremadeAabb(tile.min, tile.max);
            trees.push_back(BuildTileTree(*meshes.back(), tile.min, tile.max, nullptr));
        }
    }
    btBvhTriangleMeshShape& Tree(std::size_t t) const { return *static_cast<btBvhTriangleMeshShape*>(trees[t].get()); }
};

float Hills(float x, float z) { return 4.0f * std::sin(x * 0.13f) + 3.0f * std::cos(z * 0.11f) + 0.02f * x * z; }
float Flat(float, float) { return 2.0f; }

// Every tile meets, along each segment it takes, what its tree's walk meets (a ray's, or a box's `reach` each
// way around the segment's point when given); returns how many triangles were met through the bins.
int ExpectSameAsWalk(const TiledMesh& mesh, const std::vector<std::pair<btVector3, btVector3>>& segments,
                     float reach = 0) {
    int met = 0;
    for (std::size_t t = 0; t < mesh.trees.size(); ++t) {
        btBvhTriangleMeshShape& tree = mesh.Tree(t);
        const TileGrid* grid = GridOf(tree);
        EXPECT_NE(grid, nullptr) << "tile " << t;
        if (!grid) continue;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const auto& [from, to] = segments[s];
            Recorder walk, bins;
            bool handled;
            if (reach > 0) {
                const btVector3 box(reach, reach, reach);
                tree.performConvexcast(&walk, from, to, -box, box);
                handled = grid->BoxCast(*tree.getMeshInterface(), bins, from, to, -box, box);
            } else {
                tree.performRaycast(&walk, from, to);
                handled = grid->Raycast(*tree.getMeshInterface(), bins, from, to);
            }
            // A long track is left to the walk, and then nothing is handed on.
            if (!handled) {
                EXPECT_TRUE(bins.met.empty()) << "tile " << t << " segment " << s;
                continue;
            }
            EXPECT_EQ(walk.met.size(), bins.met.size()) << "tile " << t << " segment " << s;
            if (walk.met.size() != bins.met.size()) continue;
            for (std::size_t k = 0; k < walk.met.size(); ++k)
                EXPECT_TRUE(walk.met[k] == bins.met[k]) << "tile " << t << " segment " << s << " triangle " << k;
            met += static_cast<int>(walk.met.size());
        }
    }
    return met;
}

TEST(TileGridTest, RandomRaysMeetTheTrianglesOfTheTreesWalkInItsOrder) {
    const struct {
        int cells;
        float size;
        float (*height)(float, float);
    } meshes[] = {{48, 2.0f, Hills}, {40, 3.5f, Flat}, {30, 0.37f, Hills}};
    for (const auto& m : meshes) {
        SCOPED_TRACE(::testing::Message() << m.cells << " cells of " << m.size);
        const TiledMesh mesh(m.cells, m.size, m.height);
        ASSERT_GT(mesh.trees.size(), 4u);
        const float half = m.size * static_cast<float>(m.cells) / 2;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-half - 3, half + 3), up(-8, 12), turn(-1, 1),
            length(0.1f, 4 * m.size);
        std::vector<std::pair<btVector3, btVector3>> segments;
        for (int n = 0; n < 400; ++n) {
            const btVector3 from(across(random), up(random), across(random));
            const btVector3 dir = btVector3(turn(random), turn(random) - 0.5f, turn(random)).normalized();
            // Long rays, short probes down from just above the ground, and rays straight down.
            segments.push_back({from, from + dir * length(random)});
            const btVector3 above(from.x(), m.height(from.x(), from.z()) + 1.0f, from.z());
            segments.push_back({above, above + btVector3(turn(random) * 0.1f, -2.0f, turn(random) * 0.1f)});
            segments.push_back({above, above - btVector3(0, 2.0f, 0)});
        }
        EXPECT_GT(ExpectSameAsWalk(mesh, segments), 500);  // the tiles are met often enough to compare
        for (const float reach : {0.05f, 0.4f, 1.3f}) EXPECT_GT(ExpectSameAsWalk(mesh, segments, reach), 500) << reach;
    }
}

TEST(TileGridTest, RaysOnTheGridsCornersEdgesAndLinesMeetWhatTheWalkMeets) {
    const TiledMesh mesh(32, 2.0f, Hills);
    std::vector<std::pair<btVector3, btVector3>> segments;
    for (int i = -17; i <= 17; ++i)
        for (int j = -17; j <= 17; j += 3) {
            const float x = 2.0f * static_cast<float>(i), z = 2.0f * static_cast<float>(j);
            const float y = Hills(x, z);
            // Straight down onto a corner, onto an edge's middle, onto the cell's diagonal.
            for (const btVector3 at : {btVector3(x, y, z), btVector3(x + 1, y, z), btVector3(x, y, z + 1),
                                       btVector3(x + 1, y, z + 1)})
                segments.push_back({at + btVector3(0, 1, 0), at - btVector3(0, 1, 0)});
            // Along a grid line, level and sloping, and along a diagonal.
            segments.push_back({btVector3(x, y + 0.5f, z - 3), btVector3(x, y - 0.5f, z + 3)});
            segments.push_back({btVector3(x - 3, y + 0.5f, z), btVector3(x + 3, y + 0.5f, z)});
            segments.push_back({btVector3(x - 2, y + 3, z - 2), btVector3(x + 2, y - 3, z + 2)});
            // A point-long segment on a corner.
            segments.push_back({btVector3(x, y, z), btVector3(x, y, z)});
        }
    EXPECT_GT(ExpectSameAsWalk(mesh, segments), 2000);
    EXPECT_GT(ExpectSameAsWalk(mesh, segments, 0.5f), 2000);
}

TEST(TileGridTest, TilesNotOverTheGroundPlaneAreLeftToTheirWalk) {
    // A wall of 40 x 40 cells standing in the x-y plane: every triangle is zero deep along z.
    std::vector<btScalar> xyz;
    std::vector<int> indices;
    for (int j = 0; j <= 40; ++j)
        for (int i = 0; i <= 40; ++i) xyz.insert(xyz.end(), {static_cast<float>(i), static_cast<float>(j), 0.0f});
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i) {
            const int a = j * 41 + i;
            indices.insert(indices.end(), {a, a + 41, a + 42, a, a + 42, a + 1});
        }
    const TiledMesh wall(std::move(xyz), std::move(indices));
    ASSERT_GT(wall.trees.size(), 1u);
    for (std::size_t t = 0; t < wall.trees.size(); ++t) EXPECT_EQ(GridOf(wall.Tree(t)), nullptr);
    // A mesh shape not made as a tile has none either.
    btTriangleIndexVertexArray& first = *wall.meshes.front();
    btBvhTriangleMeshShape plain(&first, false);
    EXPECT_EQ(GridOf(plain), nullptr);
}

}  // namespace
}  // namespace Engine::PhysicsDetail
