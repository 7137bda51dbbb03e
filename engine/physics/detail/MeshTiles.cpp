#include "engine/physics/detail/MeshTiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Engine::PhysicsDetail {

namespace {

constexpr int kMaxTilesPerSide = 256;

btVector3 Vertex(const std::vector<btScalar>& xyz, int index) {
    const std::size_t i = static_cast<std::size_t>(index) * 3;
    return {xyz[i], xyz[i + 1], xyz[i + 2]};
}

struct Bounds {
    btVector3 min{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    btVector3 max{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    void Add(const btVector3& p) {
        min.setMin(p);
        max.setMax(p);
    }
};

Bounds TriangleBounds(const std::vector<btScalar>& xyz, const std::vector<int>& indices, std::size_t first) {
    Bounds b;
    for (std::size_t k = 0; k < 3; ++k) b.Add(Vertex(xyz, indices[first + k]));
    return b;
}

MeshTile WholeMesh(const std::vector<btScalar>& xyz, const std::vector<int>& indices) {
    Bounds b;
    for (int i : indices) b.Add(Vertex(xyz, i));
    return {0, static_cast<int>(indices.size()), b.min, b.max};
}

}  // namespace

std::vector<MeshTile> GroupIntoTiles(const std::vector<btScalar>& xyz, std::vector<int>& indices,
                                     int trianglesPerTile) {
    const std::size_t triangles = indices.size() / 3;
    if (triangles == 0) return {};
    if (trianglesPerTile < 1 || triangles < 2 * static_cast<std::size_t>(trianglesPerTile))
        return {WholeMesh(xyz, indices)};

    const MeshTile whole = WholeMesh(xyz, indices);
    const float width = std::max(whole.max.x() - whole.min.x(), 1e-3f);
    const float depth = std::max(whole.max.z() - whole.min.z(), 1e-3f);
    // The tile edge that puts trianglesPerTile triangles in a tile of the mean density.
    const float edge = std::sqrt(width * depth * static_cast<float>(trianglesPerTile) / static_cast<float>(triangles));
    const int columns = std::clamp(static_cast<int>(std::ceil(width / edge)), 1, kMaxTilesPerSide);
    const int rows = std::clamp(static_cast<int>(std::ceil(depth / edge)), 1, kMaxTilesPerSide);
    const auto tileOf = [&](std::size_t first) {
        const btVector3 centre = (Vertex(xyz, indices[first]) + Vertex(xyz, indices[first + 1]) +
                                  Vertex(xyz, indices[first + 2])) / 3.0f;
        const int column = std::clamp(static_cast<int>((centre.x() - whole.min.x()) / width * columns), 0, columns - 1);
        const int row = std::clamp(static_cast<int>((centre.z() - whole.min.z()) / depth * rows), 0, rows - 1);
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    };

    // Counting sort of the triangles by tile: stable, so each tile keeps the mesh's triangle order.
    const std::size_t tileCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<std::size_t> tileOfTriangle(triangles);
    std::vector<std::size_t> start(tileCount + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t) ++start[(tileOfTriangle[t] = tileOf(t * 3)) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<int> grouped(indices.size());
    std::vector<Bounds> bounds(tileCount);
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::size_t tile = tileOfTriangle[t];
        const std::size_t to = next[tile]++ * 3;
        for (std::size_t k = 0; k < 3; ++k) grouped[to + k] = indices[t * 3 + k];
        const Bounds b = TriangleBounds(xyz, indices, t * 3);
        bounds[tile].Add(b.min);
        bounds[tile].Add(b.max);
    }
    indices = std::move(grouped);

    std::vector<MeshTile> tiles;
    for (std::size_t tile = 0; tile < tileCount; ++tile) {
        const std::size_t count = start[tile + 1] - start[tile];
        if (count == 0) continue;
        tiles.push_back({static_cast<int>(start[tile] * 3), static_cast<int>(count * 3), bounds[tile].min,
                         bounds[tile].max});
    }
    return tiles;
}

}  // namespace Engine::PhysicsDetail
