#pragma once
// Voxelises a triangle soup with Recast and assembles the walkable polygons into a tiled Detour mesh.
// Engine-internal: game code bakes through NavMesh::Bake or NavigationService.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/nav/NavMeshBuildSettings.h"

class dtNavMesh;

namespace Engine {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

// The polygon flag every baked polygon carries; query filters include exactly this flag.
inline constexpr unsigned short kNavWalkableFlag = 1;

class NavMeshBuilder {
public:
    NavMeshBuilder(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                   const NavMeshBuildSettings& settings);

    // The baked mesh, or null with the reason in `error`.
    DetourMeshPtr Build(std::string* error);

    int tileCount() const { return _tilesBuilt; }
    int polygonCount() const { return _polygons; }

private:
    struct TileBounds {
        float bmin[3];
        float bmax[3];
    };

    bool ValidateSettings(std::string* error) const;
    bool ValidateInput(std::string* error) const;
    bool PlanGrid(std::string* error);
    void ClassifyTriangles();
    void BinTriangles();
    DetourMeshPtr CreateEmptyMesh(std::string* error) const;
    TileBounds BoundsOfTile(int tx, int tz) const;
    bool BuildTile(int tx, int tz, dtNavMesh& mesh, std::string* error);

    const std::vector<Vector3>& _vertices;
    const std::vector<int>& _indices;
    NavMeshBuildSettings _settings;

    std::vector<float> _flatVertices;
    std::vector<unsigned char> _triangleAreas;     // walkable or not, per triangle
    std::vector<std::vector<int>> _tileTriangles;  // triangles overlapping each tile (with its border)
    float _bmin[3] = {};
    float _bmax[3] = {};
    int _tileCells = 0;
    int _borderCells = 0;
    int _tilesX = 0;
    int _tilesZ = 0;
    int _polyBits = 0;
    int _tilesBuilt = 0;
    int _polygons = 0;
};

}  // namespace Engine
