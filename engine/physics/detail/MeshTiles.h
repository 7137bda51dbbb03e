#pragma once
// Splits a large triangle mesh into square tiles over the ground plane (x, z), so that a body or a cast meets
// only the trees of the tiles it reaches instead of one tree over the whole mesh.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace Engine::PhysicsDetail {

struct MeshTile {
    int firstIndex = 0;  // the tile's triangles are indices[firstIndex, firstIndex + indexCount)
    int indexCount = 0;
    btVector3 min, max;  // the bounds of its triangles
};

// Groups the triangles (three indices per triangle into `xyz`, three floats per vertex) by the tile their
// centre lies in, reordering `indices` so that each tile's triangles are contiguous and keep their order. The
// tile edge is chosen so that a tile holds about `trianglesPerTile` triangles at the mesh's mean density; a
// mesh of fewer than twice that many triangles stays one tile. Empty tiles are left out.
std::vector<MeshTile> GroupIntoTiles(const std::vector<btScalar>& xyz, std::vector<int>& indices,
                                     int trianglesPerTile);

}  // namespace Engine::PhysicsDetail
