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

// A box growing by points, kept in plain floats so that each step is a branch-free min and max (the same
// values btVector3::setMin and setMax give).
struct Bounds {
    btScalar lo[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    btScalar hi[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    void Add(const btScalar* p) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    // The three corners in turn, the box held in registers meanwhile.
    void AddTriangle(const btScalar* a, const btScalar* b, const btScalar* c) {
        for (int k = 0; k < 3; ++k) {
            const btScalar ak = a[k], bk = b[k], ck = c[k];
            btScalar l = lo[k], h = hi[k];
            l = std::min(l, ak);
            h = std::max(h, ak);
            l = std::min(l, bk);
            h = std::max(h, bk);
            l = std::min(l, ck);
            h = std::max(h, ck);
            lo[k] = l;
            hi[k] = h;
        }
    }
    btVector3 min() const { return {lo[0], lo[1], lo[2]}; }
    btVector3 max() const { return {hi[0], hi[1], hi[2]}; }
};

const btScalar* At(const std::vector<btScalar>& xyz, int index) { return xyz.data() + static_cast<std::size_t>(index) * 3; }

// The bounds of the vertices the triangles use, each vertex taken once however many triangles share it.
MeshTile WholeMesh(const std::vector<btScalar>& xyz, const std::vector<int>& indices) {
    std::vector<char> used(xyz.size() / 3, 0);
    for (int i : indices) used[static_cast<std::size_t>(i)] = 1;
    Bounds b;
    for (std::size_t v = 0; v < used.size(); ++v)
        if (used[v]) b.Add(xyz.data() + v * 3);
    return {0, static_cast<int>(indices.size()), b.min(), b.max()};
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
    const auto tileOf = [&](const btVector3& a, const btVector3& b, const btVector3& c) {
        const btVector3 centre = (a + b + c) / 3.0f;
        const int column = std::clamp(static_cast<int>((centre.x() - whole.min.x()) / width * columns), 0, columns - 1);
        const int row = std::clamp(static_cast<int>((centre.z() - whole.min.z()) / depth * rows), 0, rows - 1);
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    };

    // Counting sort of the triangles by tile: stable, so each tile keeps the mesh's triangle order. Each
    // triangle's corners are read once, for its tile and for the tile's bounds.
    const std::size_t tileCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<std::size_t> tileOfTriangle(triangles);
    std::vector<std::size_t> start(tileCount + 1, 0);
    std::vector<Bounds> bounds(tileCount);
    for (std::size_t t = 0; t < triangles; ++t) {
        const btVector3 a = Vertex(xyz, indices[t * 3]), b = Vertex(xyz, indices[t * 3 + 1]),
                        c = Vertex(xyz, indices[t * 3 + 2]);
        const std::size_t tile = tileOf(a, b, c);
        tileOfTriangle[t] = tile;
        ++start[tile + 1];
        bounds[tile].AddTriangle(At(xyz, indices[t * 3]), At(xyz, indices[t * 3 + 1]), At(xyz, indices[t * 3 + 2]));
    }
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<int> grouped(indices.size());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::size_t to = next[tileOfTriangle[t]]++ * 3;
        for (std::size_t k = 0; k < 3; ++k) grouped[to + k] = indices[t * 3 + k];
    }
    indices = std::move(grouped);

    std::vector<MeshTile> tiles;
    for (std::size_t tile = 0; tile < tileCount; ++tile) {
        const std::size_t count = start[tile + 1] - start[tile];
        if (count == 0) continue;
        tiles.push_back({static_cast<int>(start[tile] * 3), static_cast<int>(count * 3), bounds[tile].min(),
                         bounds[tile].max()});
    }
    return tiles;
}

}  // namespace Engine::PhysicsDetail
