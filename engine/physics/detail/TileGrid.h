#pragma once
// The leaves of a tile's tree binned over the ground plane (x, z), so that a ray meets only the leaves in the
// bins its path crosses instead of walking the tree from its root. A ray through the bins hands on exactly the
// triangles the tree's walk hands on, in the tree's order, so every hit is the walk's to the last bit.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace Engine::PhysicsDetail {

class TileGrid {
public:
    // The bins over a tree of float boxes (`nodes`, `count` of them in the tree's order, leaves of part 0), which
    // must outlive the grid; null when the leaves do not spread over the ground plane one or two to a bin (a
    // wall, a few large triangles), where the walk is as good.
    static std::unique_ptr<TileGrid> Build(const btOptimizedBvhNode* nodes, int count);

    // Hands `callback` each triangle of `mesh` whose leaf the tree's walk along the segment from `from` to `to`
    // reaches, in the order of the walk and with the corners the walk reads, as
    // btBvhTriangleMeshShape::performRaycast does. False, with nothing handed on, when the segment is not
    // finite or crosses more than a few bins, the mesh is not of float corners and int indices, or it meets more
    // leaves than one pass keeps: then the caller walks the tree.
    bool Raycast(const btStridingMeshInterface& mesh, btTriangleCallback& callback, const btVector3& from,
                 const btVector3& to) const;
    // The same for a box from `castMin` to `castMax` around a point moved from `from` to `to`, as
    // btBvhTriangleMeshShape::performConvexcast hands them on.
    bool BoxCast(const btStridingMeshInterface& mesh, btTriangleCallback& callback, const btVector3& from,
                 const btVector3& to, const btVector3& castMin, const btVector3& castMax) const;

    int columns() const { return _columns; }
    int rows() const { return _rows; }

private:
    struct Bin {
        int first = 0, count = 0;  // its leaves are _entries[first, first + count), in the tree's order
        btVector3 min{0, 0, 0}, max{0, 0, 0};  // the union of their boxes
    };

    const btOptimizedBvhNode* _nodes = nullptr;
    std::vector<int> _entries;  // node indices, bin by bin
    std::vector<Bin> _bins;     // row by row
    btScalar _originX = 0, _originZ = 0, _perX = 1, _perZ = 1, _sizeX = 1, _sizeZ = 1;
    int _columns = 0, _rows = 0;
};

}  // namespace Engine::PhysicsDetail
