#include "game/scenes/BayTerrain.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include "game/scenes/BattleScene.h"

namespace Quellfort::Scenes {

namespace {

constexpr float Pi = 3.14159265358979f;

float Bearing(float x, float z) { return std::atan2(x, z) * 180.0f / Pi; }

// exp(-d²) is exactly zero in float once d² passes about 104; the bells' far tails are not evaluated.
constexpr float GaussReach = 110.0f;

float Gauss(float value, float centre, float width) {
    const float d = (value - centre) / width;
    if (d * d > GaussReach) return 0.0f;
    return std::exp(-d * d);
}

// A bell around a point by the distance to it; beyond 1.1 × width × √GaussReach (where the distance cannot
// round back inside the reach) it is zero without taking the distance.
float PointGauss(float dx, float dz, float width) {
    const float far = 1.1f * width * std::sqrt(GaussReach);
    if (dx * dx + dz * dz > far * far) return 0.0f;
    return Gauss(std::hypot(dx, dz), 0.0f, width);
}

// Where a point lies seen from the position: distance, and bearing in degrees (0 = north, 90 = east). The
// beach and the hills both need them; they are found once per point.
struct Polar {
    float r;
    float bearing;
};
Polar PolarOf(float x, float z) { return {std::hypot(x, z), Bearing(x, z)}; }

// Collects the triangles of one layer with their own compact vertex list.
class MeshCollector {
public:
    // Room is made for the whole grid at once (pages never written stay untouched), so the lists never move.
    MeshCollector(BayTerrain::Mesh& mesh, std::size_t gridSize, std::size_t cells)
        : _mesh(mesh), _remap(gridSize, Unused) {
        _mesh.vertices.reserve(gridSize);
        _mesh.indices.reserve(6 * cells);
    }
    void AddTriangle(int a, int b, int c, const std::vector<Engine::Vector3>& grid) {
        _mesh.indices.push_back(Remap(a, grid));
        _mesh.indices.push_back(Remap(b, grid));
        _mesh.indices.push_back(Remap(c, grid));
    }

private:
    static constexpr int Unused = -1;
    int Remap(int gridIndex, const std::vector<Engine::Vector3>& grid) {
        int& index = _remap[static_cast<std::size_t>(gridIndex)];
        if (index == Unused) {
            index = static_cast<int>(_mesh.vertices.size());
            _mesh.vertices.push_back(grid[static_cast<std::size_t>(gridIndex)]);
        }
        return index;
    }
    BayTerrain::Mesh& _mesh;
    std::vector<int> _remap;  // grid vertex -> this mesh's vertex, Unused until a triangle takes it
};

}  // namespace

float BayTerrain::ShoreDistance(float bearingDegrees) {
    const float a = std::fabs(bearingDegrees);
    // The landing line bows gently out to sea: 64 m straight ahead, 88 m at 60 degrees to either side, then
    // the coast turns away behind the flanks of the rise.
    if (a <= BayLayout::ShoreHalfAngle) return 64.0f + 24.0f * (a * a) / (60.0f * 60.0f);
    return 88.0f + (a - BayLayout::ShoreHalfAngle) * 1.2f;
}

namespace {

float BeachHeightAt(Polar p) {
    const float r = p.r;
    const float shore = BayTerrain::ShoreDistance(p.bearing);
    const float waterEdge = BayLayout::SeaLevel + 0.6f;
    if (r <= BayTerrain::PlateauRadius) return BayLayout::RiseTop;
    if (r < shore) {
        // Steepest right below the position (about 21 degrees, steeper than the guns fire down at the near
        // beach) and flattening toward the water, so that the whole beach can be seen and shot from the position.
        const float t = (r - BayTerrain::PlateauRadius) / (shore - BayTerrain::PlateauRadius);
        const float u = 1.0f - t;
        return waterEdge + (BayLayout::RiseTop - waterEdge) * u * u;
    }
    return std::max(waterEdge - 0.35f * (r - shore), BayLayout::SeaLevel - 12.0f);
}

// The mountain ring's height: a ring of mountains 150 m out that closes the bay to the east, south and west and
// runs out into the sea as headlands on both sides; the north lies open. Narrow enough that the ground 200 m
// out and beyond, where aircraft come in, is low again. (Where the north is open or the ring's bell has run
// out, its height is zero and the ripple is not needed.) Like the beach it depends on the distance and the
// unsigned bearing only, so it is the same at mirror points east and west of the north-south line.
float RingElevationAt(Polar p) {
    const float r = p.r;
    const float bearing = std::fabs(p.bearing);
    const float open = std::clamp((bearing - 52.0f) / 25.0f, 0.0f, 1.0f);
    const float ring = open > 0 ? Gauss(r, BayTerrain::RangeRadius, BayTerrain::RangeWidth) : 0.0f;
    if (ring <= 0) return 0.0f;
    const float ripple = 1.0f + 0.18f * std::sin(bearing / 9.0f) + 0.08f * std::sin(bearing / 3.7f + 1.0f);
    return 112.0f * open * open * (3.0f - 2.0f * open) * ripple * ring;
}

// The hills' elevation: the ring's, with the low hills on the flanks of the rise (between the beach and the
// range, not mirrored) on top.
float HillElevationFrom(float ring, float x, float z) {
    float h = ring;
    h += 20.0f * PointGauss(x - 100.0f, z + 25.0f, 26.0f);
    h += 17.0f * PointGauss(x + 98.0f, z + 30.0f, 24.0f);
    // The bells' thin tails would lay a skin of hill just above the water all over the bay: they start 2 m up.
    return h - 2.0f;
}

float HillElevationAt(float x, float z, Polar p) { return HillElevationFrom(RingElevationAt(p), x, z); }

// The surface from the beach's and the ring's heights at the point. Where the hills run out into the sea their
// slopes go on under the water, steeply, down to the seabed, so the sea keeps its depth off the headlands:
// wrecks sink and nothing comes to rest at the surface.
float SurfaceFrom(float beach, float ring, float x, float z) {
    const float e = HillElevationFrom(ring, x, z);
    const float hill = BayLayout::SeaLevel + (e >= 0 ? e : BayTerrain::UnderwaterSlope * e);
    return std::max(beach, hill);
}

// The surface at every grid point, row by row: BayTerrain::Height at each. The grid lies evenly about the
// north-south line (x and -x are both grid columns), so the beach and the ring, found from the distance and
// the unsigned bearing, are worked out once for both points of a mirror pair. Each point depends on its
// position alone, so rows are found on a second thread meanwhile (the same values in the same places; all
// here if no thread can start): every other row, as rows over the mountains cost more than rows over the sea.
std::vector<Engine::Vector3> HeightGrid(int columns, int rows) {
    static_assert(BayTerrain::MinX == -BayTerrain::MaxX, "the grid's columns pair up about x = 0");
    std::vector<Engine::Vector3> grid(static_cast<std::size_t>((columns + 1) * (rows + 1)));
    const auto fill = [&grid, columns, rows](bool secondThreadRows) {
        for (int j = 0; j <= rows; ++j) {
            if ((j % 2 != 0) != secondThreadRows) continue;
            const float z = BayTerrain::MinZ + static_cast<float>(j) * BayTerrain::CellSize;
            Engine::Vector3* row = &grid[static_cast<std::size_t>(j * (columns + 1))];
            for (int i = 0; i <= columns - i; ++i) {
                const float x = BayTerrain::MinX + static_cast<float>(i) * BayTerrain::CellSize;
                const Polar p = PolarOf(x, z);
                const float beach = BeachHeightAt(p);
                const float ring = RingElevationAt(p);
                row[i] = {x, SurfaceFrom(beach, ring, x, z), z};
                const int mirror = columns - i;
                if (mirror == i) continue;
                const float mx = BayTerrain::MinX + static_cast<float>(mirror) * BayTerrain::CellSize;
                row[mirror] = {mx, SurfaceFrom(beach, ring, mx, z), z};
            }
        }
    };
    std::thread second;
    try {
        second = std::thread(fill, true);
    } catch (const std::system_error&) {
        fill(true);
    }
    fill(false);
    if (second.joinable()) second.join();
    return grid;
}

}  // namespace

float BayTerrain::BeachHeight(float x, float z) { return BeachHeightAt(PolarOf(x, z)); }

float BayTerrain::HillElevation(float x, float z) { return HillElevationAt(x, z, PolarOf(x, z)); }

float BayTerrain::HillHeight(float x, float z) { return BayLayout::SeaLevel + std::max(0.0f, HillElevation(x, z)); }

float BayTerrain::Height(float x, float z) {
    const Polar p = PolarOf(x, z);
    return SurfaceFrom(BeachHeightAt(p), RingElevationAt(p), x, z);
}

namespace {

// What telling hills from beach needs of a point's distance and unsigned bearing, the same for its mirror point
// across the north-south line: found by the first of the two that asks.
struct MirroredSide {
    bool known = false;
    float r = 0;
    float beach = 0;
    float ring = 0;
};

bool IsHillAt(MirroredSide& side, float x, float z) {
    if (!side.known) {
        const Polar p = PolarOf(x, z);
        const bool far = p.r > BayTerrain::GroundRadius;
        side = {true, p.r, far ? 0.0f : BeachHeightAt(p), far ? 0.0f : RingElevationAt(p)};
    }
    if (side.r > BayTerrain::GroundRadius) return true;
    return BayLayout::SeaLevel + std::max(0.0f, HillElevationFrom(side.ring, x, z)) > side.beach + 1.0f;
}

}  // namespace

bool BayTerrain::IsHill(float x, float z) {
    MirroredSide side;
    return IsHillAt(side, x, z);
}

std::vector<Engine::Vector3> BayTerrain::LandingPoints(int count) {
    std::vector<Engine::Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
        const float bearing = -BayLayout::ShoreHalfAngle + 2.0f * BayLayout::ShoreHalfAngle * t;
        // A few metres inland of the water's edge, so that landed units stand on the walkable beach.
        const float r = ShoreDistance(bearing) - 3.0f;
        const float rad = bearing * Pi / 180.0f;
        const float x = r * std::sin(rad);
        const float z = r * std::cos(rad);
        points.push_back({x, Height(x, z), z});
    }
    return points;
}

BayTerrain::Meshes BayTerrain::BuildMeshes() {
    const int columns = static_cast<int>((MaxX - MinX) / CellSize);
    const int rows = static_cast<int>((MaxZ - MinZ) / CellSize);
    const std::vector<Engine::Vector3> grid = HeightGrid(columns, rows);
    const auto at = [columns](int i, int j) { return j * (columns + 1) + i; };

    Meshes meshes;
    const std::size_t cells = static_cast<std::size_t>(columns * rows);
    MeshCollector ground(meshes.ground, grid.size(), cells), hills(meshes.hills, grid.size(), cells),
        seabed(meshes.seabed, grid.size(), cells);
    // Cell i's centre mirrors cell columns - 1 - i's across the north-south line: they share one side's findings.
    std::vector<MirroredSide> sides(static_cast<std::size_t>((columns + 1) / 2));
    for (int j = 0; j < rows; ++j) {
        std::fill(sides.begin(), sides.end(), MirroredSide{});
        for (int i = 0; i < columns; ++i) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            const float cx = MinX + (static_cast<float>(i) + 0.5f) * CellSize;
            const float cz = MinZ + (static_cast<float>(j) + 0.5f) * CellSize;
            const float highest = std::max({grid[a].y, grid[b].y, grid[c].y, grid[d].y});
            MeshCollector* target = &seabed;
            MirroredSide& side = sides[static_cast<std::size_t>(std::min(i, columns - 1 - i))];
            if (highest > BayLayout::SeaLevel) target = IsHillAt(side, cx, cz) ? &hills : &ground;
            // Counter-clockwise seen from above in this left-handed world: Cross(b - a, c - a) points up.
            target->AddTriangle(a, d, c, grid);
            target->AddTriangle(a, c, b, grid);
        }
    }
    return meshes;
}

}  // namespace Quellfort::Scenes
