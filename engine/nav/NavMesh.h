#pragma once
// A baked navigation mesh and the queries on it: the nearest point on the mesh, paths, and straight-line
// walkability. Points are looked up on the mesh within `snapExtents` (a box half-size around the point).
// The mesh follows the ground to within a few voxels; the points these queries return (and where agents
// stand) carry the height of the baked triangles themselves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/SurfaceHeights.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace Engine {

enum class NavPathStatus {
    Complete,  // the path ends at the destination
    Partial,   // the destination cannot be reached; the path ends at the reachable point nearest to it
    Invalid,   // no path: a point is off the mesh, or there is no mesh
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;  // start, the turning points, end; empty when invalid
    float Length() const;
};

// A path as polygons, the form agents follow. Polygon references are Detour's.
struct NavPolygonPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<std::uint32_t> polygons;
    std::uint32_t endPolygon = 0;  // the polygon of `end` (past the last kept polygon when truncated)
    Vector3 end;                   // the point the path leads to
    bool truncated = false;        // longer than one search keeps; the rest is found on the way
};

struct NavMeshHit {
    Vector3 position;  // where the straight walk stops
    Vector3 normal;    // the horizontal normal of the edge that stopped it
    float distance = 0;
};

class NavMesh {
public:
    // Longest polygon path kept for one search (agents extend longer paths as they walk).
    static constexpr int kMaxPathPolygons = 256;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes from a triangle soup (three indices per triangle). On failure the previous mesh stays and `error`
    // says why.
    bool Bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
              const NavMeshBuildSettings& settings, std::string* error = nullptr);
    // Takes the mesh from bytes that Serialize wrote after baking these very triangles with these settings. On
    // refusal (Stale or Damaged in `status`, the reason in `error`) the previous mesh stays.
    bool LoadBaked(std::string_view bytes, const std::vector<Vector3>& vertices, const std::vector<int>& indices,
              const NavMeshBuildSettings& settings, NavCacheStatus* status = nullptr, std::string* error = nullptr);
    // The baked mesh as bytes for LoadBaked, keyed by the triangles and settings it was baked from (empty unbaked).
    std::string Serialize() const;
    void Clear();

    bool IsBaked() const { return _mesh != nullptr; }
    const NavMeshBuildSettings& settings() const { return _settings; }
    int TileCount() const { return _tiles; }
    int PolygonCount() const { return _polygons; }

    // The nearest point on the mesh no farther than maxDistance from `point`.
    std::optional<Vector3> SamplePosition(Vector3 point, float maxDistance) const;
    // The walking path between two points (each looked up within snapExtents).
    NavPath FindPath(Vector3 from, Vector3 to) const;
    // Walks the straight line from `from` toward `to` over the mesh: true when an edge of the mesh stops it
    // first (then `hit` says where); false when the line is clear (or `from` is off the mesh, hit at `from`).
    bool Raycast(Vector3 from, Vector3 to, NavMeshHit* hit = nullptr) const;

    Vector3 snapExtents{2.0f, 4.0f, 2.0f};

    // ---- engine use (the navigation service) ----
    // `onMesh` with the height of the ground under it (unchanged where no ground triangle is close).
    Vector3 OnGround(Vector3 onMesh) const;
    // The polygon under or nearest to `point` within `halfExtents`, and the point on it; false when none.
    bool Locate(Vector3 point, Vector3 halfExtents, std::uint32_t* polygon, Vector3* onMesh) const;
    NavPolygonPath FindPolygonPath(std::uint32_t startPolygon, Vector3 start, Vector3 destination) const;
    std::vector<Vector3> StraightPath(Vector3 start, const NavPolygonPath& path) const;
    dtNavMesh* detourMesh() const { return _mesh.get(); }
    dtNavMeshQuery* detourQuery() const { return _query.get(); }
    const dtQueryFilter* detourFilter() const { return _filter.get(); }

private:
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };

    // Makes `mesh` this mesh, with its query, filter and the ground heights of the source triangles.
    bool Adopt(DetourMeshPtr mesh, const std::vector<Vector3>& vertices, const std::vector<int>& indices,
               const NavMeshBuildSettings& settings, std::string* error);
    void CountTiles();

    DetourMeshPtr _mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
    std::unique_ptr<dtQueryFilter> _filter;
    SurfaceHeights _ground;
    float _groundBelow = 0;  // how far below and above a mesh point the ground may lie
    float _groundAbove = 0;
    NavMeshBuildSettings _settings;
    int _tiles = 0;
    int _polygons = 0;
    std::uint64_t _sourceKey = 0;  // NavSourceKey of the triangles and settings baked
};

}  // namespace Engine
