#pragma once
// A triangle mesh given in the object's local space (vertices, and three indices per triangle). It is static
// collision geometry: without a Rigidbody it stays where its Transform puts it; under a Rigidbody it follows
// the body's object without adding to the body's shape or mass. Rays hit its triangles from the front only,
// the side Cross(b − a, c − a) points to; sweeps, overlaps and contacts see both sides.
#include <filesystem>
#include <optional>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

class btCollisionShape;

namespace Engine {

namespace PhysicsDetail {
struct MeshTile;
}

// What became of a mesh's tree file when its shape was last built.
enum class TreeCacheStatus {
    NotUsed,  // no file is named, or the mesh has a vertex that is not a finite number
    Loaded,   // the file held the trees of this mesh: laid out from it, not built
    Missing,  // there was no file (or it could not be read): built, and the file written
    Stale,    // the file is sound but holds the trees of another mesh or format: built, and the file replaced
    Damaged,  // the file is cut short, its bytes do not add up or its trees are not sound: built, and replaced
};
const char* TreeCacheStatusName(TreeCacheStatus status);

class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    // Throws std::invalid_argument when the index count is not a multiple of 3 or an index is out of range.
    MeshCollider(std::vector<Vector3> vertices, std::vector<int> indices);
    ~MeshCollider() override;

    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<int>& indices() const { return _indices; }

    // Keeps the trees of this mesh in `file` between runs: building them sorts every triangle many times over,
    // while laying out stored trees is one pass over the triangles, with the very same trees as a result. The
    // file is read when the shape is built and used only when it was written for these triangles at this scale;
    // otherwise the trees are built and the file (re)written. An empty path keeps no file.
    void SetTreeCacheFile(std::filesystem::path file);
    const std::filesystem::path& treeCacheFile() const { return _treeCacheFile; }
    TreeCacheStatus treeCacheStatus() const { return _treeCacheStatus; }

    // Starts preparing the shapes of these colliders on one other thread, the last first: each mesh scaled
    // to its object's scale now, its triangles grouped into tiles and its trees read from its tree file. Building
    // a shape takes what was prepared for it when the mesh, the file and the scale are still the same (waiting
    // for it if need be, or preparing it itself when the worker has not begun it yet), so the build of a scene
    // goes on while a large mesh's collision is being laid out, and the two threads share what is left. Trees
    // the file does not hold are built on the game's thread, at the shape's build, as without preparation.
    static void PrepareShapes(const std::vector<MeshCollider*>& colliders);

    bool IsConvex() const override { return false; }
    void CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    void BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const override;

private:
    struct Prepared;
    struct PrepareBatch;

    static void Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices);
    // The part of a shape's build that logs nothing and reads only this collider, so it may run on any thread:
    // the scaled and tiled triangles, and the whole shape when the tree file holds its trees.
    Prepared Prepare(Vector3 lossyScale) const;
    // The tiles' trees built (and the tree file written) when the file did not hold them.
    std::vector<std::unique_ptr<btCollisionShape>> BuildTrees(PhysicsDetail::ShapeBuild& out, Prepared& prepared) const;
    // This collider's prepared shape when it was prepared at this scale; a preparation not begun yet is given up
    // (the caller prepares), one under way is waited for.
    std::optional<Prepared> TakePrepared(Vector3 lossyScale) const;
    // Waits for a preparation under way and forgets it (the mesh or its file are about to change).
    void DropPrepared() const;

    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
    std::filesystem::path _treeCacheFile;
    mutable TreeCacheStatus _treeCacheStatus = TreeCacheStatus::NotUsed;  // set when the shape is built
    // The batch of PrepareShapes this collider's preparation is in, and its place there; taken by the next build.
    mutable std::shared_ptr<PrepareBatch> _batch;
    mutable std::size_t _job = 0;
};

}  // namespace Engine
