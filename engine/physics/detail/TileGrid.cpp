#include "engine/physics/detail/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Engine::PhysicsDetail {

namespace {

constexpr int kMaxBinsPerSide = 64;
// A tree whose leaves land in more bins than this many per leaf on the whole is left to its walk.
constexpr int kMaxEntriesPerLeaf = 3;
// A leaf goes into the bins its box meets once shrunk by this much of a bin on each side, so that a triangle
// lying exactly in a grid cell goes into that cell's bin alone.
constexpr btScalar kShrink = btScalar(0.01);
// How many leaves the bins' size is judged from.
constexpr std::size_t kSizeSamples = 64;
// The most leaves one ray gathers before it leaves the tile to the walk.
constexpr int kMaxLeavesPerRay = 96;
// A track longer than this many bins (across plus along) is left to the walk, whose boxes over many cells
// pass a very long ray by in fewer tests than the bins under it; shorter rays, where the walk's descent from
// the root is most of its work, go through the bins (in the game, 128 took the fewest instructions of 24, 64,
// 128 and no limit).
constexpr btScalar kMaxTrackBins = 128;
// A track up to this long meets the bins of the box around it; a longer one goes column by column.
constexpr btScalar kPruneTrackBins = 4;

// The bin along one axis that holds `at` (in bin units), clamped to the grid; a plain conversion floors the
// non-negative values that are left.
int BinAt(btScalar at, int bins) {
    if (!(at > 0)) return 0;
    return at >= static_cast<btScalar>(bins) ? bins - 1 : static_cast<int>(at);
}

// The range of bins along one axis that [lo, hi] (in bin units) meets, clamped to the grid.
void BinRange(btScalar lo, btScalar hi, int bins, int& first, int& last) {
    first = BinAt(lo, bins);
    last = BinAt(hi, bins);
}

// Sorts the few leaves one ray gathers.
void SortSmall(int* values, int count) {
    for (int i = 1; i < count; ++i) {
        const int v = values[i];
        int j = i;
        for (; j > 0 && values[j - 1] > v; --j) values[j] = values[j - 1];
        values[j] = v;
    }
}

btScalar Median(std::vector<btScalar>& values) {
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The walk's line, set up as the tree's ray walk sets it up: the box around the segment widened by the cast's
// box, the inverse of its direction (a large number on an axis it does not move along), the signs and the length.
struct WalkLine {
    btVector3 from, boxMin, boxMax, castMin, castMax, inverse;
    unsigned sign[3];
    btScalar lambdaMax;

    WalkLine(const btVector3& source, const btVector3& target, const btVector3& cMin, const btVector3& cMax)
        : from(source), boxMin(source), boxMax(source), castMin(cMin), castMax(cMax) {
        boxMin.setMin(target);
        boxMax.setMax(target);
        boxMin += castMin;
        boxMax += castMax;
        btVector3 dir = target - source;
        dir.safeNormalize();
        lambdaMax = dir.dot(target - source);
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            sign[i] = inverse[i] < btScalar(0);
        }
    }

    // The walk's test of a node: its box against the widened segment's box, then the segment against its slabs
    // widened by the cast's box. A box holding another passes whenever that one does, so a leaf that passes has
    // every node above it pass too.
    bool Meets(const btVector3& min, const btVector3& max) const {
        if (!TestAabbAgainstAabb2(boxMin, boxMax, min, max)) return false;
        const btVector3 bounds[2] = {min - castMax, max - castMin};
        btScalar param = 1;
        return btRayAabb2(from, inverse, sign, bounds, param, 0, lambdaMax);
    }
};

}  // namespace

std::unique_ptr<TileGrid> TileGrid::Build(const btOptimizedBvhNode* nodes, int count) {
    if (count <= 0) return nullptr;
    std::vector<int> leaves;
    leaves.reserve(static_cast<std::size_t>(count / 2 + 1));
    for (int i = 0; i < count; ++i) {
        const btOptimizedBvhNode& node = nodes[i];
        if (node.m_escapeIndex != -1) continue;
        if (node.m_subPart != 0) return nullptr;
        leaves.push_back(i);
    }
    if (leaves.empty()) return nullptr;
    // The root's box holds every leaf's (a leaf outside it would only go into an edge bin, which a ray past
    // that edge meets too).
    const btScalar minX = nodes[0].m_aabbMinOrg.x(), minZ = nodes[0].m_aabbMinOrg.z();
    const btScalar maxX = nodes[0].m_aabbMaxOrg.x(), maxZ = nodes[0].m_aabbMaxOrg.z();
    // The typical triangle's size from an even sample of the leaves (the bins' size needs no more).
    std::vector<btScalar> widths, depths;
    const std::size_t stride = std::max<std::size_t>(1, leaves.size() / kSizeSamples);
    for (std::size_t i = 0; i < leaves.size(); i += stride) {
        const btOptimizedBvhNode& node = nodes[leaves[i]];
        widths.push_back(node.m_aabbMaxOrg.x() - node.m_aabbMinOrg.x());
        depths.push_back(node.m_aabbMaxOrg.z() - node.m_aabbMinOrg.z());
    }
    // Bins about as large as the typical triangle, a whole number of them across the tile.
    const btScalar width = Median(widths), depth = Median(depths);
    if (!(width > 0) || !(depth > 0) || !std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) return nullptr;
    auto grid = std::unique_ptr<TileGrid>(new TileGrid);
    grid->_nodes = nodes;
    grid->_columns = std::clamp(static_cast<int>(std::lround((maxX - minX) / width)), 1, kMaxBinsPerSide);
    grid->_rows = std::clamp(static_cast<int>(std::lround((maxZ - minZ) / depth)), 1, kMaxBinsPerSide);
    grid->_originX = minX;
    grid->_originZ = minZ;
    grid->_sizeX = std::max((maxX - minX) / static_cast<btScalar>(grid->_columns), btScalar(1e-6));
    grid->_sizeZ = std::max((maxZ - minZ) / static_cast<btScalar>(grid->_rows), btScalar(1e-6));
    grid->_perX = 1 / grid->_sizeX;
    grid->_perZ = 1 / grid->_sizeZ;

    // Each leaf's bins, shrunk by a sliver (to its centre when it is narrower than that).
    struct Span {
        int c0, c1, r0, r1;
    };
    const auto span = [&grid](const btOptimizedBvhNode& node) {
        const auto axis = [](btScalar lo, btScalar hi, btScalar origin, btScalar per, int bins, int& first, int& last) {
            btScalar a = (lo - origin) * per + kShrink, b = (hi - origin) * per - kShrink;
            if (a > b) a = b = btScalar(0.5) * (a + b);
            BinRange(a, b, bins, first, last);
        };
        Span s{};
        axis(node.m_aabbMinOrg.x(), node.m_aabbMaxOrg.x(), grid->_originX, grid->_perX, grid->_columns, s.c0, s.c1);
        axis(node.m_aabbMinOrg.z(), node.m_aabbMaxOrg.z(), grid->_originZ, grid->_perZ, grid->_rows, s.r0, s.r1);
        return s;
    };
    const std::size_t binCount = static_cast<std::size_t>(grid->_columns) * static_cast<std::size_t>(grid->_rows);
    std::vector<int> counts(binCount + 1, 0);
    std::vector<Span> spans;
    spans.reserve(leaves.size());
    std::size_t entries = 0;
    for (int leaf : leaves) {
        const Span s = spans.emplace_back(span(nodes[leaf]));
        entries += static_cast<std::size_t>(s.c1 - s.c0 + 1) * static_cast<std::size_t>(s.r1 - s.r0 + 1);
        if (entries > leaves.size() * kMaxEntriesPerLeaf) return nullptr;
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c) ++counts[static_cast<std::size_t>(r * grid->_columns + c) + 1];
    }
    for (std::size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    grid->_bins.resize(binCount);
    grid->_entries.resize(entries);
    for (std::size_t b = 0; b < binCount; ++b) {
        grid->_bins[b].first = counts[b];
        grid->_bins[b].min.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        grid->_bins[b].max.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    }
    // Leaves go in in the tree's order, so each bin lists its leaves in that order.
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const int leaf = leaves[i];
        const btOptimizedBvhNode& node = nodes[leaf];
        const Span& s = spans[i];
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c) {
                Bin& bin = grid->_bins[static_cast<std::size_t>(r * grid->_columns + c)];
                grid->_entries[static_cast<std::size_t>(bin.first + bin.count++)] = leaf;
                bin.min.setMin(node.m_aabbMinOrg);
                bin.max.setMax(node.m_aabbMaxOrg);
            }
    }
    return grid;
}

bool TileGrid::Raycast(const btStridingMeshInterface& mesh, btTriangleCallback& callback, const btVector3& from,
                       const btVector3& to) const {
    const btVector3 none(0, 0, 0);
    return BoxCast(mesh, callback, from, to, none, none);
}

bool TileGrid::BoxCast(const btStridingMeshInterface& mesh, btTriangleCallback& callback, const btVector3& from,
                       const btVector3& to, const btVector3& castMin, const btVector3& castMax) const {
    // The bins within a tube around the segment's track on the ground plane: wide enough to hold every bin of
    // a leaf the walk's rounding could still let the segment meet.
    const btScalar u0 = (from.x() - _originX) * _perX, v0 = (from.z() - _originZ) * _perZ;
    const btScalar u1 = (to.x() - _originX) * _perX, v1 = (to.z() - _originZ) * _perZ;
    const btScalar du = u1 - u0, dv = v1 - v0;
    const btScalar track = std::fabs(du) + std::fabs(dv);
    // A sum of the coordinates is finite only when every one is.
    const btScalar reach = std::max({-castMin.x(), castMax.x(), -castMin.z(), castMax.z()});
    if (!std::isfinite(u0 + v0 + track + from.y() + to.y() + reach + castMin.y() + castMax.y()) ||
        track > kMaxTrackBins || reach < 0)
        return false;
    const WalkLine line(from, to, castMin, castMax);
    const btScalar far = std::max({std::fabs(from.x()), std::fabs(from.z()), std::fabs(to.x()), std::fabs(to.z())});
    const btScalar rounding = btScalar(1e-3) + btScalar(1e-5) * (far + std::fabs(to.y() - from.y())) +
                              btScalar(1e-5) * track * std::max(_sizeX, _sizeZ);
    const btScalar tube = 2 * kShrink + (rounding + reach * (1 + btScalar(1e-5))) * std::max(_perX, _perZ);

    int found[kMaxLeavesPerRay];
    int foundCount = 0;
    // Gathers the leaves of bin (c, r) the walk meets; false when there are more than one pass keeps.
    const auto gather = [&](int c, int r, int pruneAbove) {
        const Bin& bin = _bins[static_cast<std::size_t>(r * _columns + c)];
        if (bin.count == 0 || (bin.count > pruneAbove && !line.Meets(bin.min, bin.max))) return true;
        for (int k = 0; k < bin.count; ++k) {
            const int leaf = _entries[static_cast<std::size_t>(bin.first + k)];
            const btOptimizedBvhNode& node = _nodes[leaf];
            if (!line.Meets(node.m_aabbMinOrg, node.m_aabbMaxOrg)) continue;
            if (foundCount == kMaxLeavesPerRay) return false;
            found[foundCount++] = leaf;
        }
        return true;
    };
    int c0, c1, r0, r1;
    BinRange(std::min(u0, u1) - tube, std::max(u0, u1) + tube, _columns, c0, c1);
    if (track <= kPruneTrackBins) {
        // A short track: the few bins of the box around it, a bin of one cell's pair of triangles not worth a
        // test of its own box.
        BinRange(std::min(v0, v1) - tube, std::max(v0, v1) + tube, _rows, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (!gather(c, r, 2)) return false;
    } else {
        // A longer one column by column, each from where the track enters it to where it leaves, every bin's box
        // tested first: most bins along a long ray lie under it.
        for (int c = c0; c <= c1; ++c) {
            btScalar va = v0, vb = v1;
            if (du != 0) {
                const btScalar ta = std::clamp((static_cast<btScalar>(c) - tube - u0) / du, btScalar(0), btScalar(1));
                const btScalar tb = std::clamp((static_cast<btScalar>(c + 1) + tube - u0) / du, btScalar(0), btScalar(1));
                va = v0 + ta * dv;
                vb = v0 + tb * dv;
            }
            BinRange(std::min(va, vb) - tube, std::max(va, vb) + tube, _rows, r0, r1);
            for (int r = r0; r <= r1; ++r)
                if (!gather(c, r, 0)) return false;
        }
    }
    if (foundCount == 0) return true;
    // The walk meets leaves in the tree's order; a leaf in several bins is met once.
    SortSmall(found, foundCount);
    foundCount = static_cast<int>(std::unique(found, found + foundCount) - found);

    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
    PHY_ScalarType vertexType, indexType;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase, indexStride,
                                          faceCount, indexType, 0);
    const bool plain = vertexType == PHY_FLOAT && indexType == PHY_INTEGER;
    if (plain) {
        const btVector3& scaling = mesh.getScaling();
        for (int i = 0; i < foundCount; ++i) {
            const btOptimizedBvhNode& node = _nodes[found[i]];
            const auto* corners = reinterpret_cast<const unsigned int*>(
                indexBase + static_cast<std::ptrdiff_t>(node.m_triangleIndex) * indexStride);
            btVector3 triangle[3];
            for (int j = 2; j >= 0; --j) {
                const auto* p = reinterpret_cast<const float*>(vertexBase +
                                                               static_cast<std::ptrdiff_t>(corners[j]) * vertexStride);
                triangle[j] = btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
            }
            callback.processTriangle(triangle, node.m_subPart, node.m_triangleIndex);
        }
    }
    mesh.unLockReadOnlyVertexBase(0);
    return plain;
}

}  // namespace Engine::PhysicsDetail
