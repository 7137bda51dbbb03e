/*
 * Finds the ground height at a point without walking the whole mesh. Build drops the previous
 * data, keeps the usable triangles and lists them per cell of a uniform x/z grid; HeightNear then
 * tests only the triangles listed for the cell holding the point. Both sides map coordinates to
 * cells through ColumnOf and RowOf, so a point is looked up in the same grid its triangles were
 * binned in. Before a Build, or after one that kept nothing, every lookup comes back empty.
 */
#include "engine/nav/SurfaceHeights.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {
constexpr float kMinFlatArea = 1e-6f;   // twice the ground-plane area below which a triangle counts as vertical
constexpr float kEdgeTolerance = 1e-4f;  // barycentric slack, so points on shared edges find a triangle
constexpr int kMaxCells = 1 << 20;
}  // namespace

void SurfaceHeights::Clear() {
    _triangles.clear();
    _cellStart.clear();
    _cellTriangles.clear();
    _cellsX = _cellsZ = 0;
}

void SurfaceHeights::Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    Clear();
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = vertices[indices[i]];
        const Vector3& b = vertices[indices[i + 1]];
        const Vector3& c = vertices[indices[i + 2]];
        // Signed: its sign depends on the winding. The stored inverse keeps that sign, so the
        // weights in HeightNear come out positive inside the triangle for either winding.
        const float area2 = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(area2) < kMinFlatArea) continue;
        _triangles.push_back({a.x, a.z, b.x, b.z, c.x, c.z, a.y, b.y, c.y, 1.0f / area2});
        minX = std::min({minX, a.x, b.x, c.x});
        maxX = std::max({maxX, a.x, b.x, c.x});
        minZ = std::min({minZ, a.z, b.z, c.z});
        maxZ = std::max({maxZ, a.z, b.z, c.z});
    }
    // The cell counts stay 0 here. HeightNear must test for this first, since ColumnOf and RowOf
    // would clamp to an upper bound of -1.
    if (_triangles.empty()) return;

    // About two triangles per cell on even ground.
    const float area = std::max((maxX - minX) * (maxZ - minZ), 1.0f);
    // For example, 200 triangles over 20 by 20 units give sqrt(400 / 200) * 1.5, about 2.1 units
    // per cell.
    _cellSize = std::max(std::sqrt(area / _triangles.size()) * 1.5f, 0.5f);
    while ((maxX - minX) / _cellSize * ((maxZ - minZ) / _cellSize) > kMaxCells) _cellSize *= 2;
    _originX = minX;
    _originZ = minZ;
    _cellsX = static_cast<int>((maxX - minX) / _cellSize) + 1;
    _cellsZ = static_cast<int>((maxZ - minZ) / _cellSize) + 1;

    // Two passes (count, then fill) keep the bins in one array.
    std::vector<int> counts(static_cast<std::size_t>(_cellsX) * _cellsZ + 1, 0);
    // Visits the cells under the triangle's bounding rectangle, so a cell may list triangles that
    // do not reach it; HeightNear's weight test rejects those.
    auto forEachCell = [&](const Triangle& t, auto&& visit) {
        const int x0 = ColumnOf(std::min({t.ax, t.bx, t.cx})), x1 = ColumnOf(std::max({t.ax, t.bx, t.cx}));
        const int z0 = RowOf(std::min({t.az, t.bz, t.cz})), z1 = RowOf(std::max({t.az, t.bz, t.cz}));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) visit(z * _cellsX + x);
    };
    // Counting one slot ahead makes the running sum yield start offsets: cells with 2, 0 and 3
    // triangles give 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (const Triangle& t : _triangles) forEachCell(t, [&](int cell) { ++counts[cell + 1]; });
    for (std::size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    // Copied before the fill, which uses counts as write cursors and moves each start to its
    // cell's end.
    _cellStart = counts;
    _cellTriangles.resize(counts.back());
    for (int i = 0; i < static_cast<int>(_triangles.size()); ++i)
        forEachCell(_triangles[i], [&](int cell) { _cellTriangles[counts[cell]++] = i; });
}

int SurfaceHeights::ColumnOf(float x) const {
    return std::clamp(static_cast<int>((x - _originX) / _cellSize), 0, _cellsX - 1);
}

int SurfaceHeights::RowOf(float z) const {
    return std::clamp(static_cast<int>((z - _originZ) / _cellSize), 0, _cellsZ - 1);
}

std::optional<float> SurfaceHeights::HeightNear(float x, float z, float y, float below, float above) const {
    if (_triangles.empty()) return std::nullopt;
    if (x < _originX || z < _originZ || x > _originX + _cellsX * _cellSize || z > _originZ + _cellsZ * _cellSize)
        return std::nullopt;
    const int cell = RowOf(z) * _cellsX + ColumnOf(x);
    std::optional<float> best;
    for (int k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
        const Triangle& t = _triangles[_cellTriangles[k]];
        // Barycentric weights: each is the share of the area opposite its corner, and a negative
        // one means the point lies beyond that edge.
        const float wa = ((t.bx - x) * (t.cz - z) - (t.cx - x) * (t.bz - z)) * t.inverseArea;
        const float wb = ((t.cx - x) * (t.az - z) - (t.ax - x) * (t.cz - z)) * t.inverseArea;
        const float wc = 1.0f - wa - wb;
        if (wa < -kEdgeTolerance || wb < -kEdgeTolerance || wc < -kEdgeTolerance) continue;
        const float h = wa * t.ay + wb * t.by + wc * t.cy;
        if (h < y - below || h > y + above) continue;
        // Where floors overlap, the one closest to y wins; with y = 2, heights 1.8 and 2.5 give
        // 1.8.
        if (!best || std::fabs(h - y) < std::fabs(*best - y)) best = h;
    }
    return best;
}

}  // namespace Engine
