#pragma once
// The tree shape of one tile of a mesh, built by Bullet or laid out from a known layout (TreeLayoutFile.h).
// A laid-out tree holds the very nodes Bullet's build gives for the same triangles and layout: each leaf's box
// is its triangle's, each inner node's the union of its children's, so every query and contact meets the
// triangles in the same order as with the built tree.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/physics/detail/TileGrid.h"
#include "engine/physics/detail/TreeLayoutFile.h"

namespace Engine::PhysicsDetail {

// Builds the tree over `mesh` (one part, three indices per triangle) with Bullet's own build; its layout goes
// to `layout` when given.
std::unique_ptr<btCollisionShape> BuildTileTree(btTriangleIndexVertexArray& mesh, const btVector3& min,
                                                const btVector3& max, TreeLayout* layout);

// The tree of a checked `layout` over `mesh`: `xyz` holds three floats per vertex, `indices` the tile's three
// indices per triangle (the same data `mesh` points at).
std::unique_ptr<btCollisionShape> LayOutTileTree(btTriangleIndexVertexArray& mesh, const btVector3& min,
                                                 const btVector3& max, const TreeLayout& layout,
                                                 const btScalar* xyz, const int* indices);

// The bins over the leaves of a tile shape made here (built at the first ask); null for any other mesh shape, and
// for a tree whose leaves do not bin well.
const TileGrid* GridOf(const btBvhTriangleMeshShape& shape);

}  // namespace Engine::PhysicsDetail
