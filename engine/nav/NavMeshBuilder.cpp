/*
 * Bakes a triangle soup into a tiled Detour mesh, one Recast voxel pass per tile. Build checks the
 * input first, then plans the grid, marks walkable triangles, sorts them into tiles and adds each
 * finished tile to one mesh. The later steps rely on the grid numbers that PlanGrid stores in the
 * members, so the order inside Build is fixed. Any failure drops the partly filled mesh and leaves
 * its reason in `error`. The tile and polygon counters add up and are not reset, so they describe
 * a single bake only when the builder is used once.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace Engine {

// Defined here because the header only forward-declares dtNavMesh. Freeing the mesh also frees the
// data of tiles added with DT_TILE_FREE_DATA.
void DetourMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Polygon references are 32 bits: tile bits + polygon bits may use 22, the rest is the salt.
constexpr int kRefBitsForTilesAndPolys = 22;
// Recast stores span heights in 13 bits.
constexpr float kMaxHeightCells = 8000.0f;

// Collects Recast's error lines so a failed bake can say why.
class BuildContext : public rcContext {
public:
    // Passing true turns on both logging and timers. Logging has to stay on for doLog to be
    // called, so only the timers are switched off again.
    BuildContext() : rcContext(true) { enableTimer(false); }
    const std::string& errors() const { return _errors; }

protected:
    // Keeps errors only, several joined as "first; second". Warnings and progress lines are
    // dropped, so errors() is empty unless Recast reported an error.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category != RC_LOG_ERROR) return;
        if (!_errors.empty()) _errors += "; ";
        // A negative length would turn into a huge size_t, hence the clamp to zero.
        _errors.append(message, static_cast<std::size_t>(std::max(length, 0)));
    }

private:
    std::string _errors;
};

// Recast has a separate free function for each type. The overloads let one deleter serve them all,
// so each early return in BuildTile releases what was allocated up to there.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Always returns false, so a bool function can report and leave in one statement; functions that
// return a mesh call it and then return null. `error` may be null.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The smallest number of bits whose power of two reaches `value`: 1 gives 0, 5 gives 3, 8 gives 3.
int CeilLog2(int value) {
    int bits = 0;
    while ((1 << bits) < value) ++bits;
    return bits;
}

// Converts world units into the whole cells Recast counts in. The bounds stay zero here; BuildTile
// fills them in for its tile.
rcConfig TileConfig(const NavMeshBuildSettings& s, int tileCells, int borderCells) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent, so voxels never promise more room than it has. With the
    // defaults, height 2.0 / 0.2 gives 10 cells, climb 0.9 / 0.2 = 4.5 goes down to 4, and radius
    // 0.5 / 0.3 = 1.67 goes up to 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    const float cellArea = s.cellSize * s.cellSize;
    // Recast wants an area in cells, so square metres are divided by the area of one cell: 4 /
    // 0.09 = 44.4, cut to 44.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / cellArea);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = tileCells;
    cfg.borderSize = borderCells;
    // The voxel field covers the tile plus a border on both sides: 64 + 2 * 5 = 74 cells with the
    // defaults.
    cfg.width = tileCells + 2 * borderCells;
    cfg.height = tileCells + 2 * borderCells;
    // Zero switches height sampling off in Recast. Other distances go from cells to world units, 6
    // cells of 0.3 becoming 1.8.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    return cfg;
}

}  // namespace

// Vertices and indices are kept by reference and must outlive the builder; the settings are
// copied.
NavMeshBuilder::NavMeshBuilder(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                               const NavMeshBuildSettings& settings)
    : _vertices(vertices), _indices(indices), _settings(settings) {}

DetourMeshPtr NavMeshBuilder::Build(std::string* error) {
    // Must come first: the later steps divide by the cell sizes and index the vertices without
    // checking again.
    if (!ValidateSettings(error) || !ValidateInput(error)) return nullptr;
    _flatVertices.resize(_vertices.size() * 3);
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
        _flatVertices[i * 3 + 0] = _vertices[i].x;
        _flatVertices[i * 3 + 1] = _vertices[i].y;
        _flatVertices[i * 3 + 2] = _vertices[i].z;
    }
    if (!PlanGrid(error)) return nullptr;
    ClassifyTriangles();
    BinTriangles();
    DetourMeshPtr mesh = CreateEmptyMesh(error);
    if (!mesh) return nullptr;
    for (int tz = 0; tz < _tilesZ; ++tz)
        for (int tx = 0; tx < _tilesX; ++tx)
            if (!BuildTile(tx, tz, *mesh, error)) return nullptr;
    // A single tile without ground is fine, but a mesh with no polygon at all counts as a failure.
    if (_polygons == 0) {
        Fail(error, "the geometry has no walkable surface for these settings");
        return nullptr;
    }
    return mesh;
}

bool NavMeshBuilder::ValidateSettings(std::string* error) const {
    const NavMeshBuildSettings& s = _settings;
    // The conditions are written as !(x > 0) rather than x <= 0 so that NaN is refused too, since
    // every comparison with NaN is false.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return Fail(error, "cell size and cell height must be positive");
    if (!(s.agentHeight > 0) || !(s.agentRadius >= 0) || !(s.agentMaxClimb >= 0))
        return Fail(error, "agent height must be positive, radius and climb not negative");
    if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90)) return Fail(error, "max slope must be in [0, 90) degrees");
    if (s.tileSize < 0 || (s.tileSize > 0 && s.tileSize < 16))
        return Fail(error, Log::Format("tile size must be 0 (one tile) or at least 16 cells, got ", s.tileSize));
    return true;
}

bool NavMeshBuilder::ValidateInput(std::string* error) const {
    if (_indices.empty()) return Fail(error, "no triangles to bake");
    if (_indices.size() % 3 != 0)
        return Fail(error, Log::Format("index count ", _indices.size(), " is not a multiple of 3"));
    // With at least one index required and each one checked against this count, passing also
    // proves there is a vertex, which rcCalcBounds reads unconditionally.
    const int vertexCount = static_cast<int>(_vertices.size());
    for (std::size_t i = 0; i < _indices.size(); ++i)
        if (_indices[i] < 0 || _indices[i] >= vertexCount)
            return Fail(error, Log::Format("index ", i, " is ", _indices[i], ", outside the ", vertexCount,
                                           " vertices"));
    // One infinite or NaN coordinate would spoil the bounds and with them the whole grid, so
    // vertices that no triangle uses are checked as well.
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
        const Vector3& v = _vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return Fail(error, Log::Format("vertex ", i, " is not finite"));
    }
    return true;
}

bool NavMeshBuilder::PlanGrid(std::string* error) {
    // The bounds take in all vertices, including those no triangle refers to, so stray points
    // enlarge the grid.
    rcCalcBounds(_flatVertices.data(), static_cast<int>(_vertices.size()), _bmin, _bmax);
    // At the default cell height of 0.2 the limit is 8000 * 0.2 = 1600 units from lowest to
    // highest vertex.
    if ((_bmax[1] - _bmin[1]) / _settings.cellHeight > kMaxHeightCells)
        return Fail(error, "the geometry is too tall for this cell height");
    int cellsX = 0, cellsZ = 0;
    rcCalcGridSize(_bmin, _bmax, _settings.cellSize, &cellsX, &cellsZ);
    // Geometry thinner than half a cell along an axis rounds to zero cells, which would leave no
    // tiles to build.
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    _tileCells = _settings.tileSize > 0 ? _settings.tileSize : std::max(cellsX, cellsZ);
    // The border must hold the eroded radius plus some slack, so that walls just outside a tile
    // still push its walkable area back and neighbouring tiles agree along their shared edge. By
    // default ceil(0.5 / 0.3) + 3 = 5 cells.
    _borderCells = static_cast<int>(std::ceil(_settings.agentRadius / _settings.cellSize)) + 3;
    // Recast's polygon mesh keeps cell coordinates in 16 bits, so the field with its borders must
    // not exceed that.
    if (_tileCells + 2 * _borderCells > 0xffff)
        return Fail(error, "the single tile is too large for this cell size; use tiles or a larger cell size");
    // Division rounded up, so a partly filled last tile counts: 1000 cells in tiles of 64 give
    // 1063 / 64 = 16 tiles.
    _tilesX = (cellsX + _tileCells - 1) / _tileCells;
    _tilesZ = (cellsZ + _tileCells - 1) / _tileCells;
    const int tileBits = CeilLog2(_tilesX * _tilesZ);
    // Tiles and polygons share the reference bits, so more tiles leave fewer polygons per tile.
    // 256 tiles take 8 bits and leave 14, or 16384 polygons; 5000 tiles take 13 and leave 9, which
    // is refused below. One tile would leave 22, capped at 20.
    _polyBits = std::min(kRefBitsForTilesAndPolys - tileBits, 20);
    if (_polyBits < 10)
        return Fail(error, Log::Format(_tilesX * _tilesZ, " tiles are too many; raise the tile size"));
    return true;
}

// Compares the upward part of each unit normal with the cosine of the steepest slope. At a 45
// degree limit that is 0.707, so a 30 degree slope with 0.866 passes. Triangles that fail keep
// RC_NULL_AREA but are still rasterised, so they block as walls and ceilings.
void NavMeshBuilder::ClassifyTriangles() {
    const float walkableCos = std::cos(_settings.agentMaxSlope * Mathf::Deg2Rad);
    const std::size_t count = _indices.size() / 3;
    _triangleAreas.assign(count, RC_NULL_AREA);
    for (std::size_t t = 0; t < count; ++t) {
        const Vector3& a = _vertices[_indices[t * 3]];
        const Vector3 normal = Vector3::Cross(_vertices[_indices[t * 3 + 1]] - a, _vertices[_indices[t * 3 + 2]] - a);
        const float length = normal.Magnitude();
        // A triangle without area has no direction; skipping it avoids a division by zero and
        // leaves it unwalkable.
        if (length <= 0) continue;
        const float up = normal.y / length;
        if (up > walkableCos || (_settings.twoSidedTriangles && -up > walkableCos))
            _triangleAreas[t] = RC_WALKABLE_AREA;
    }
}

// Puts each triangle into every tile that its horizontal bounding box, widened by the border,
// touches. With tiles of 19.2 and a border of 1.5, a triangle from x = 18 to 19 past the origin
// widens to 16.5 to 20.5 and lands in tiles 0 and 1.
void NavMeshBuilder::BinTriangles() {
    _tileTriangles.assign(static_cast<std::size_t>(_tilesX) * _tilesZ, {});
    const float tileWorld = _tileCells * _settings.cellSize;
    const float pad = _borderCells * _settings.cellSize;
    auto tileIndex = [&](float coordinate, float origin, int tiles) {
        const int i = static_cast<int>(std::floor((coordinate - origin) / tileWorld));
        // Widened boxes at the outer edge reach index -1 or `tiles`; clamping brings them back to
        // the border tile.
        return std::clamp(i, 0, tiles - 1);
    };
    const int count = static_cast<int>(_indices.size() / 3);
    for (int t = 0; t < count; ++t) {
        float minX = _vertices[_indices[t * 3]].x, maxX = minX;
        float minZ = _vertices[_indices[t * 3]].z, maxZ = minZ;
        for (int k = 1; k < 3; ++k) {
            const Vector3& v = _vertices[_indices[t * 3 + k]];
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z);
            maxZ = std::max(maxZ, v.z);
        }
        const int x0 = tileIndex(minX - pad, _bmin[0], _tilesX), x1 = tileIndex(maxX + pad, _bmin[0], _tilesX);
        const int z0 = tileIndex(minZ - pad, _bmin[2], _tilesZ), z1 = tileIndex(maxZ + pad, _bmin[2], _tilesZ);
        // Tiles are stored row by row, z * _tilesX + x; BuildTile reads them with the same
        // formula.
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) _tileTriangles[static_cast<std::size_t>(z) * _tilesX + x].push_back(t);
    }
}

DetourMeshPtr NavMeshBuilder::CreateEmptyMesh(std::string* error) const {
    DetourMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        Fail(error, "out of memory for the navigation mesh");
        return nullptr;
    }
    dtNavMeshParams params{};
    params.orig[0] = _bmin[0];
    params.orig[1] = _bmin[1];
    params.orig[2] = _bmin[2];
    // Tile size without the border, the step BoundsOfTile uses too. Detour finds a tile from a
    // position by this size, so the two must agree.
    params.tileWidth = _tileCells * _settings.cellSize;
    params.tileHeight = _tileCells * _settings.cellSize;
    // Uses the same power of two that PlanGrid counted bits for, so tile and polygon numbers fit
    // the reference as planned.
    params.maxTiles = 1 << CeilLog2(_tilesX * _tilesZ);
    params.maxPolys = 1 << _polyBits;
    if (dtStatusFailed(mesh->init(&params))) {
        Fail(error, "could not initialise the navigation mesh");
        return nullptr;
    }
    return mesh;
}

// World box of a tile with its border, so neighbours overlap by two borders: with 19.2 and 1.5,
// tile 1 spans 17.7 to 39.9 from the origin. The height range is that of the whole geometry for
// every tile.
NavMeshBuilder::TileBounds NavMeshBuilder::BoundsOfTile(int tx, int tz) const {
    const float tileWorld = _tileCells * _settings.cellSize;
    const float pad = _borderCells * _settings.cellSize;
    TileBounds b{};
    b.bmin[0] = _bmin[0] + tx * tileWorld - pad;
    b.bmin[1] = _bmin[1];
    b.bmin[2] = _bmin[2] + tz * tileWorld - pad;
    b.bmax[0] = _bmin[0] + (tx + 1) * tileWorld + pad;
    b.bmax[1] = _bmax[1];
    b.bmax[2] = _bmin[2] + (tz + 1) * tileWorld + pad;
    return b;
}

// One tile: rasterise its triangles, filter what an agent cannot stand on, erode by the agent radius, split the
// walkable area into regions, trace their outlines into convex polygons with a height detail mesh, and add the
// result to `mesh`. A tile without walkable ground adds nothing.
bool NavMeshBuilder::BuildTile(int tx, int tz, dtNavMesh& mesh, std::string* error) {
    const std::vector<int>& triangles = _tileTriangles[static_cast<std::size_t>(tz) * _tilesX + tx];
    if (triangles.empty()) return true;
    rcConfig cfg = TileConfig(_settings, _tileCells, _borderCells);
    const TileBounds bounds = BoundsOfTile(tx, tz);
    rcVcopy(cfg.bmin, bounds.bmin);
    rcVcopy(cfg.bmax, bounds.bmax);
    // A voxel's top lies up to one cell height above the surface in it. Half a cell lower voxel layers and
    // the mesh lowered by half a cell at the end keep the error within half a cell either way (and at zero
    // for surfaces at whole cells above the lowest point).
    const float halfCell = cfg.ch * 0.5f;
    cfg.bmin[1] -= halfCell;
    BuildContext ctx;
    auto failed = [&](const char* step) {
        return Fail(error, Log::Format("navmesh tile (", tx, ", ", tz, "): ", step,
                                       ctx.errors().empty() ? "" : ": ", ctx.errors()));
    };

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triangles.size() * 3);
    areas.reserve(triangles.size());
    // Indices keep pointing into the full vertex array, so no vertices are copied per tile.
    // `areas` runs parallel to the triangles and must stay in the same order.
    for (int t : triangles) {
        tris.insert(tris.end(), {_indices[t * 3], _indices[t * 3 + 1], _indices[t * 3 + 2]});
        areas.push_back(_triangleAreas[t]);
    }

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("heightfield");
    // The climb is also the merge threshold: where spans merge with tops no further apart than
    // this, the walkable mark wins.
    if (!rcRasterizeTriangles(&ctx, _flatVertices.data(), static_cast<int>(_vertices.size()), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return failed("rasterisation");
    // Must run before the two filters below. It can mark low obstacles as walkable, while the
    // others only take walkable ground away; run last, it could restore what they had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("compact heightfield");
    // The span heightfield is not needed any more; releasing it now lowers the peak memory of the
    // tile.
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("erosion");
    // Layer partitioning sweeps the tile in rows instead of flooding a distance field: a fraction of the
    // watershed's time, and unlike plain row sweeps it keeps polygons from growing into long slivers.
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return failed("regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("contours");
    // No contours or no polygons means no usable ground in this tile, which is not an error.
    if (contours->nconts == 0) return true;
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return failed("polygons");
    if (polys->npolys == 0) return true;
    // Polygons beyond this number could not be told apart in a reference with _polyBits bits.
    if (polys->npolys > (1 << _polyBits)) return failed("too many polygons in one tile; lower the tile size");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                          *detail))
        return failed("detail mesh");

    // Detail vertices are in world units and have to be lowered one by one. Polygon corners are
    // cell counts from the tile's lower bound, so they move with params.bmin further down; both
    // must shift by the same amount.
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= halfCell;

    // Without a flag the default query filter rejects the polygon, so every walkable polygon gets ours.
    for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kNavWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Agent sizes go to Detour in world units, not in the cell counts of `cfg`.
    params.walkableHeight = _settings.agentHeight;
    params.walkableRadius = _settings.agentRadius;
    params.walkableClimb = _settings.agentMaxClimb;
    params.tileX = tx;
    // Detour's second tile axis is the world's z axis.
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.bmin[1] -= halfCell;
    params.bmax[1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return failed("tile data");
    // On success the mesh owns `data` and frees it later because of DT_TILE_FREE_DATA. On failure
    // it is still ours and must be released here.
    if (dtStatusFailed(mesh.addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return failed("adding the tile");
    }
    // Only tiles that reached the mesh are counted; those that returned early are not.
    ++_tilesBuilt;
    _polygons += polys->npolys;
    return true;
}

}  // namespace Engine
