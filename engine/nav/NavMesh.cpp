/*
 * Owns a Detour navigation mesh together with its query object, filter and source ground, and
 * answers position, path and ray queries. Bake and LoadBaked both obtain a mesh and hand it to
 * Adopt, which installs it. Queries first use Locate to turn a world point into a polygon and a
 * point on it; FindPath then finds a chain of polygons and pulls it into corners. Mesh heights are
 * approximate, so returned positions such as corners and ray hits pass through OnGround.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "engine/nav/NavVectors.h"

namespace Engine {

// Polygon references are passed as std::uint32_t pointers and stored in paths as such; a Detour
// build with 64-bit references must fail here.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "the navigation code assumes 32-bit polygon references");

using NavDetail::Load;
using NavDetail::Store;

namespace {
// Size of the query's search node pool. A search that exhausts it ends at the best polygon found
// so far, which can turn a reachable destination into a partial path.
constexpr int kQueryNodes = 8192;
constexpr int kMaxCorners = 256;
}  // namespace

void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

float NavPath::Length() const {
    float length = 0;
    // Starting at 1 makes an empty or single-corner path come out as 0.
    for (std::size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

NavMesh::NavMesh() = default;
// Defined here, where the owned Detour types are complete and can be destroyed.
NavMesh::~NavMesh() = default;

bool NavMesh::Bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                   const NavMeshBuildSettings& settings, std::string* error) {
    NavMeshBuilder builder(vertices, indices, settings);
    DetourMeshPtr mesh = builder.Build(error);
    // A failed build or adoption leaves the mesh already in use untouched.
    return mesh && Adopt(std::move(mesh), vertices, indices, settings, error);
}

bool NavMesh::LoadBaked(std::string_view bytes, const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                   const NavMeshBuildSettings& settings, NavCacheStatus* status, std::string* error) {
    DetourMeshPtr mesh = DeserializeNavMesh(bytes, NavSourceKey(vertices, indices, settings), status, error);
    if (mesh && Adopt(std::move(mesh), vertices, indices, settings, error)) return true;
    // The bytes were read but the mesh could not be adopted, so Loaded must not stand beside a
    // false result.
    if (status && *status == NavCacheStatus::Loaded) *status = NavCacheStatus::Damaged;
    return false;
}

std::string NavMesh::Serialize() const { return _mesh ? SerializeNavMesh(*_mesh, _sourceKey) : std::string(); }

bool NavMesh::Adopt(DetourMeshPtr mesh, const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                    const NavMeshBuildSettings& settings, std::string* error) {
    // Everything that can fail is done on locals before a member changes, so a failure keeps the
    // old mesh working.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        if (error) *error = "could not create the navigation mesh query";
        return false;
    }
    auto filter = std::make_unique<dtQueryFilter>();
    filter->setIncludeFlags(kNavWalkableFlag);
    filter->setExcludeFlags(0);
    _query = std::move(query);  // the query refers to the mesh: replace it first
    _mesh = std::move(mesh);
    _filter = std::move(filter);
    _settings = settings;
    _sourceKey = NavSourceKey(vertices, indices, settings);
    _ground.Build(vertices, indices);
    // Voxel tops sit up to a cell above the ground (the baker halves that), a cell's slope adds to it, and the
    // detail mesh may stray by its sample error either way; one more cell of slack.
    const float slopeRise = settings.cellSize * std::tan(settings.agentMaxSlope * 3.14159265f / 180.0f);
    const float detailError = settings.detailSampleMaxError * settings.cellHeight;
    // With cellHeight 0.2, cellSize 0.3, a 45 degree slope and a sample error of 1, slopeRise is
    // 0.3 and detailError 0.2, giving 0.8 below and 0.5 above.
    _groundBelow = 1.5f * settings.cellHeight + slopeRise + detailError;
    _groundAbove = 1.5f * settings.cellHeight + detailError;
    CountTiles();
    return true;
}

void NavMesh::CountTiles() {
    _tiles = 0;
    _polygons = 0;
    // The const reference selects Detour's public getTile; the non-const overload is private.
    const dtNavMesh& mesh = *_mesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Tile slots may be unused, and those have no header.
        if (!tile || !tile->header) continue;
        ++_tiles;
        _polygons += tile->header->polyCount;
    }
}

void NavMesh::Clear() {
    _ground.Clear();
    // The query points into the mesh, so it goes first. Afterwards Locate fails on the null mesh,
    // before it would touch the query.
    _query.reset();
    _filter.reset();
    _mesh.reset();
    _tiles = 0;
    _polygons = 0;
    _sourceKey = 0;
}

Vector3 NavMesh::OnGround(Vector3 onMesh) const {
    // With no ground in the height window the mesh height is kept.
    if (std::optional<float> y = _ground.HeightNear(onMesh.x, onMesh.z, onMesh.y, _groundBelow, _groundAbove))
        onMesh.y = *y;
    return onMesh;
}

bool NavMesh::Locate(Vector3 point, Vector3 halfExtents, std::uint32_t* polygon, Vector3* onMesh) const {
    if (!_mesh) return false;
    float center[3], extents[3], nearest[3];
    Store(point, center);
    Store(halfExtents, extents);
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, so both checks
    // are needed.
    if (dtStatusFailed(_query->findNearestPoly(center, extents, _filter.get(), &ref, nearest)) || ref == 0)
        return false;
    // Detour picks among polygons whose bounds touch the box; the point itself must lie in it too.
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(nearest[axis] - center[axis]) > extents[axis]) return false;
    if (polygon) *polygon = ref;
    if (onMesh) *onMesh = Load(nearest);
    return true;
}

std::optional<Vector3> NavMesh::SamplePosition(Vector3 point, float maxDistance) const {
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!(maxDistance >= 0)) return std::nullopt;
    Vector3 nearest;
    if (!Locate(point, {maxDistance, maxDistance, maxDistance}, nullptr, &nearest)) return std::nullopt;
    nearest = OnGround(nearest);
    // Locate searches a box, whose corners lie farther away than maxDistance: for 2, an offset of
    // (1.5, 0, 1.5) passes the box but is 2.12 away. Measured after OnGround, so the limit holds
    // for the point returned.
    if (Vector3::Distance(point, nearest) > maxDistance) return std::nullopt;
    return nearest;
}

NavPolygonPath NavMesh::FindPolygonPath(std::uint32_t startPolygon, Vector3 start, Vector3 destination) const {
    NavPolygonPath result;
    dtPolyRef endRef = 0;
    Vector3 end;
    if (!_mesh || startPolygon == 0 || !Locate(destination, snapExtents, &endRef, &end)) return result;
    float startPos[3], endPos[3];
    Store(start, startPos);
    Store(end, endPos);
    dtPolyRef path[kMaxPathPolygons];
    int count = 0;
    const dtStatus status =
        _query->findPath(startPolygon, endRef, startPos, endPos, _filter.get(), path, &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return result;
    result.polygons.assign(path, path + count);
    result.truncated = (status & DT_BUFFER_TOO_SMALL) != 0;
    // A truncated path filled the buffer before its last polygon, so that polygon says nothing
    // about reachability. It counts as Complete, and truncated tells the caller that the polygons
    // stop short of end.
    const bool reached = result.truncated || path[count - 1] == endRef;
    if (reached) {
        result.status = NavPathStatus::Complete;
        result.endPolygon = endRef;
        result.end = end;
        return result;
    }
    // The destination is cut off: lead to the point of the last reachable polygon nearest to it.
    float closest[3];
    _query->closestPointOnPoly(path[count - 1], endPos, closest, nullptr);
    result.status = NavPathStatus::Partial;
    result.endPolygon = path[count - 1];
    result.end = Load(closest);
    return result;
}

std::vector<Vector3> NavMesh::StraightPath(Vector3 start, const NavPolygonPath& path) const {
    std::vector<Vector3> corners;
    if (!_mesh || path.polygons.empty()) return corners;
    float startPos[3], endPos[3];
    Store(start, startPos);
    Store(path.end, endPos);
    float points[kMaxCorners * 3];
    int count = 0;
    // Detour clamps both ends to the first and last polygon, so a truncated path yields corners
    // only as far as its polygons go.
    _query->findStraightPath(startPos, endPos, path.polygons.data(), static_cast<int>(path.polygons.size()), points,
                             nullptr, nullptr, &count, kMaxCorners);
    corners.reserve(count);
    for (int i = 0; i < count; ++i) corners.push_back(OnGround(Load(points + i * 3)));
    return corners;
}

NavPath NavMesh::FindPath(Vector3 from, Vector3 to) const {
    NavPath result;
    dtPolyRef startRef = 0;
    Vector3 start;
    if (!Locate(from, snapExtents, &startRef, &start)) return result;
    NavPolygonPath polygons = FindPolygonPath(startRef, start, to);
    if (polygons.status == NavPathStatus::Invalid) return result;
    result.status = polygons.status;
    result.corners = StraightPath(start, polygons);
    return result;
}

bool NavMesh::Raycast(Vector3 from, Vector3 to, NavMeshHit* hit) const {
    dtPolyRef startRef = 0;
    Vector3 start;
    if (!Locate(from, snapExtents, &startRef, &start)) {
        // A start off the mesh, or no mesh at all, counts as blocked at once, with a zero normal
        // and distance.
        if (hit) *hit = NavMeshHit{from, Vector3::zero(), 0};
        return true;
    }
    float startPos[3], endPos[3], normal[3] = {0, 0, 0};
    Store(start, startPos);
    Store(to, endPos);
    float t = FLT_MAX;
    dtPolyRef visited[kMaxPathPolygons];
    int visitedCount = 0;
    _query->raycast(startRef, startPos, endPos, _filter.get(), &t, normal, visited, &visitedCount, kMaxPathPolygons);
    // Detour leaves t at FLT_MAX when the ray reaches its end, and otherwise gives the fraction
    // travelled: t = 0.25 from x = 0 to x = 8 stops at x = 2.
    const bool blocked = t < 1.0f;
    if (hit) {
        Vector3 stop = blocked ? Vector3::LerpUnclamped(start, to, t) : to;
        float height = stop.y;
        if (visitedCount > 0) {
            float p[3];
            Store(stop, p);
            // The ray is traced in the horizontal plane, so the interpolated height may be off the
            // surface; the last polygon visited supplies it before OnGround refines it.
            if (dtStatusSucceed(_query->getPolyHeight(visited[visitedCount - 1], p, &height))) stop.y = height;
        }
        stop = OnGround(stop);
        *hit = NavMeshHit{stop, blocked ? Load(normal) : Vector3::zero(), Vector3::Distance(start, stop)};
    }
    return blocked;
}

}  // namespace Engine
