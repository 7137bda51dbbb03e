#include "engine/physics/MeshCollider.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/MeshTiles.h"
#include "engine/physics/detail/Records.h"

namespace Engine {

MeshCollider::MeshCollider(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    _vertices = std::move(vertices);
    _indices = std::move(indices);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    ShapeChanged();
}

void MeshCollider::Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh index count is not a multiple of 3: " + std::to_string(indices.size()));
    for (int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            throw std::invalid_argument("mesh index out of range: " + std::to_string(i));
}

void MeshCollider::CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    const int base = static_cast<int>(vertices.size());
    for (Vector3 v : _vertices) vertices.push_back(m.MultiplyPoint3x4(v));
    for (int i : _indices) indices.push_back(base + i);
}

namespace {

// About this many triangles per tile of a large mesh: a body or cast over one tile walks a tree this small.
constexpr int kTrianglesPerTile = 256;

// The tree over one tile's triangles, its bounds given rather than found by walking the triangles.
std::unique_ptr<btCollisionShape> TileTree(PhysicsDetail::ShapeBuild& out, const PhysicsDetail::MeshTile& tile,
                                           int vertexCount) {
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        tile.indexCount / 3, out.meshIndices.data() + tile.firstIndex, static_cast<int>(3 * sizeof(int)),
        vertexCount, out.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    mesh->setPremadeAabb(tile.min, tile.max);
    // A tree of plain float boxes: more memory than quantised boxes, but about two thirds of the build time.
    auto tree = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), false, tile.min, tile.max, true);
    out.meshInterfaces.push_back(std::move(mesh));
    return tree;
}

}  // namespace

void MeshCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const {
    if (_indices.empty()) return;  // nothing to collide with
    out.meshVertices.reserve(_vertices.size() * 3);
    for (Vector3 v : _vertices) {
        Vector3 s = Vector3::Scale(v, lossyScale);
        out.meshVertices.insert(out.meshVertices.end(), {s.x, s.y, s.z});
    }
    out.meshIndices = _indices;
    out.volume = 0;
    const int vertexCount = static_cast<int>(_vertices.size());
    const std::vector<PhysicsDetail::MeshTile> tiles =
        PhysicsDetail::GroupIntoTiles(out.meshVertices, out.meshIndices, kTrianglesPerTile);
    if (tiles.size() == 1) {
        out.shape = TileTree(out, tiles.front(), vertexCount);
        return;
    }
    // One tree per tile, each a collision object of its own under this collider: the broadphase pairs a body
    // only with the tiles it overlaps, and every hit and contact still names this one collider.
    for (const PhysicsDetail::MeshTile& tile : tiles) out.meshParts.push_back(TileTree(out, tile, vertexCount));
}

}  // namespace Engine
